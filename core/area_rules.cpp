#include "core/area_rules.h"

#include "platform/db/exact_filter.h"
#include "platform/db/table.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/dialogs.h"

#include <algorithm>
#include <map>

namespace core {

namespace {

// A record counts unless it carries a Deleted flag that is set.
bool Counts(db::TTable& rows) {
    db::TField* deleted = rows.FindField("Deleted");
    return !deleted || !deleted->AsBoolean();
}

// Every counted row of a table, or those whose field holds exactly `value`.
template <class Visit>
void EachRow(db::Session& session, const std::string& table, const std::string& field,
             const std::string& value, Visit visit) {
    db::TTable rows(session, "AreaRule");
    rows.SetTableName(table);
    if (!field.empty())
        db::FilterExactly(rows, field, value);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next())
        if (Counts(rows))
            visit(rows);
}

// The areas of the outer records of a rule, by key; none for an area not stored, which
// limits nothing.
using Areas = std::map<std::string, std::optional<double>>;
Areas OuterAreas(db::Session& session, const AreaRule& rule) {
    Areas areas;
    EachRow(session, rule.outer, "", "", [&](db::TTable& row) {
        const db::TField& area = row.FieldByName(rule.outerArea);
        areas[row.FieldByName(rule.outerKey).AsString()] =
            area.IsNull() ? std::nullopt : std::optional(area.AsFloat());
    });
    return areas;
}

// The area of the outer records `outers` together: none when one of them has no area
// stored; those not found count for nothing.
std::optional<double> Together(const Areas& areas, const std::vector<std::string>& outers) {
    double together = 0;
    for (const std::string& outer : outers)
        if (auto found = areas.find(outer); found != areas.end()) {
            if (!found->second)
                return std::nullopt;
            together += *found->second;
        }
    return together;
}

// The outer keys an inner record of a rule with a link table lies on.
std::vector<std::string> LinkedOuters(db::Session& session, const AreaRule& rule,
                                      const std::string& inner) {
    std::vector<std::string> keys;
    EachRow(session, rule.through, rule.throughInner, inner, [&](db::TTable& link) {
        keys.push_back(link.FieldByName(rule.throughOuter).AsString());
    });
    return keys;
}

// Whether an inner record is closed, so that lowering its outer record leaves it be.
bool Closed(const AreaRule& rule, db::TTable& row) {
    return !rule.closedBy.empty() &&
           sys::trim(row.FieldByName(rule.closedBy).AsString()) == std::string_view("N");
}

std::string AreaText(double area, double unit) {
    return sys::floatToText(area) + (unit == 1 ? " m²" : " ha");
}

std::string Told(const AreaRule& rule, db::TTable& row) {
    std::string text = rule.noun;
    for (const std::string& field : rule.told)
        if (std::string value(sys::trim(row.FieldByName(field).AsString())); !value.empty())
            text += " " + value;
    return text + ": " + AreaText(row.FieldByName(rule.innerArea).AsFloat(), rule.innerUnit);
}

// The inner records of one rule in the outer record `key` that `area` m² no longer holds.
void RuleRecordsAbove(db::Session& session, const AreaRule& rule, const std::string& key,
                      double area, std::vector<std::string>& above) {
    if (rule.through.empty()) {
        EachRow(session, rule.inner, rule.innerLink, key, [&](db::TTable& row) {
            if (!Closed(rule, row) &&
                row.FieldByName(rule.innerArea).AsFloat() * rule.innerUnit > area + 1e-6)
                above.push_back(Told(rule, row));
        });
        return;
    }
    // Each inner record lying on the outer one, within its outer records together.
    Areas areas = OuterAreas(session, rule);
    areas[key] = area;
    std::vector<std::string> inners;
    EachRow(session, rule.through, "", "", [&](db::TTable& link) {
        if (link.FieldByName(rule.throughOuter).AsString() == key)
            inners.push_back(link.FieldByName(rule.throughInner).AsString());
    });
    for (const std::string& inner : inners) {
        const std::optional<double> room = Together(areas, LinkedOuters(session, rule, inner));
        EachRow(session, rule.inner, rule.innerLink, inner, [&](db::TTable& row) {
            if (room && !Closed(rule, row) &&
                row.FieldByName(rule.innerArea).AsFloat() * rule.innerUnit > *room + 1e-6)
                above.push_back(Told(rule, row));
        });
    }
}

} // namespace

const AreaRule* InnerRule(std::string_view inner) {
    for (const AreaRule& rule : AreaRules())
        if (sys::equalsNoCase(rule.inner, inner))
            return &rule;
    return nullptr;
}

std::optional<double> RoomFor(db::Session& session, std::string_view inner,
                              const std::string& link) {
    const AreaRule* rule = InnerRule(inner);
    if (!rule)
        return std::nullopt;
    std::vector<std::string> outers = {link};
    if (!rule->through.empty())
        outers = LinkedOuters(session, *rule, link);
    const Areas areas = OuterAreas(session, *rule);
    if (std::none_of(outers.begin(), outers.end(),
                     [&](const std::string& outer) { return areas.count(outer) > 0; }))
        return std::nullopt;
    return Together(areas, outers);
}

bool InnerAreaFits(double area, std::optional<double> stored, double room, double unit) {
    return (stored && area == *stored) || area * unit <= room + 1e-6;
}

std::vector<std::string> RecordsAbove(db::Session& session, std::string_view outer,
                                      const std::string& key, double area) {
    std::vector<std::string> above;
    for (const AreaRule& rule : AreaRules())
        if (sys::equalsNoCase(rule.outer, outer))
            RuleRecordsAbove(session, rule, key, area, above);
    return above;
}

bool OuterAreaMayBe(db::Session& session, std::string_view outer, const std::string& key,
                    double area, std::optional<double> stored) {
    if (stored && area >= *stored)
        return true;
    const std::vector<std::string> above = RecordsAbove(session, outer, key, area);
    if (above.empty())
        return true;
    std::string text = "A(z) 'Terület' értéke (" + sys::floatToText(area) +
                       ") nem lehet kisebb, mint ami rajta van:";
    for (const std::string& record : above)
        text += "\n" + record;
    ui::MessageDlg(text, ui::mtWarning, ui::mbOK);
    return false;
}

} // namespace core
