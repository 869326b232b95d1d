// The stream: the usual FROM shapes as steps, the joined tables read into their slots,
// and the driver's records joined through them one by one.

#include "platform/db/sql/executor.h"

#include <numeric>

namespace db::sql::exec {

namespace {

enum class TypeClass { Text, Number, Date, Other };

TypeClass classOf(FieldType t) {
    switch (t) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return TypeClass::Text;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Bcd:
        return TypeClass::Number;
    case FieldType::Date:
        return TypeClass::Date;
    default:
        return TypeClass::Other;
    }
}

} // namespace

std::optional<EquiPair> Executor::equiPair(const Node& c, std::uint64_t left,
                                           std::uint64_t right) const {
    if (c.kind != Node::Kind::Binary || c.op != BinOp::Eq)
        return std::nullopt;
    const Node& a = c.kids[0];
    const Node& b = c.kids[1];
    if (a.kind != Node::Kind::Column || b.kind != Node::Kind::Column)
        return std::nullopt;
    const TypeClass ca = classOf(fieldType(a));
    if (ca == TypeClass::Other || ca != classOf(fieldType(b)))
        return std::nullopt;
    const std::uint64_t ma = 1ull << a.table, mb = 1ull << b.table;
    if ((ma & left) && (mb & right))
        return EquiPair{&a, &b};
    if ((mb & left) && (ma & right))
        return EquiPair{&b, &a};
    return std::nullopt;
}

// A join of the rows so far (`left`) with the table of `step` on `conditions`.
void Executor::addConditions(Step& step, std::uint64_t left,
                             const std::vector<const Node*>& conditions) const {
    const std::uint64_t right = 1ull << step.slot;
    for (const Node* c : conditions) {
        if (const auto pair = equiPair(*c, left, right)) {
            const Encoding e = pairEncoding(*pair->left, *pair->right);
            step.leftKeys.push_back(keyPartOf(*pair->left, e));
            step.rightKeys.push_back(keyPartOf(*pair->right, e));
        } else {
            step.residual.push_back(c);
        }
    }
}

// A FROM entry as steps: a table, or INNER and LEFT joins down the left side with a
// table on the right of each; false for any other shape.
bool Executor::flatten(const PlanNode& p, std::vector<Step>& steps) const {
    if (!p.isJoin) {
        steps.emplace_back().slot = p.slot;
        return true;
    }
    if (p.right->isJoin || (p.type != JoinType::Inner && p.type != JoinType::Left) ||
        !flatten(*p.left, steps))
        return false;
    Step& s = steps.emplace_back();
    s.slot = p.right->slot;
    s.type = p.type;
    std::vector<const Node*> on;
    for (const Node& c : p.on)
        on.push_back(&c);
    addConditions(s, p.left->mask, on);
    return true;
}

// The steps of the whole FROM list, the comma-separated entries joined as joinAll
// joins them; false when the shape needs the materialised relations.
bool Executor::streamPlan(std::vector<Step>& steps) const {
    if (!flatten(plan_.from.front(), steps))
        return false;
    std::vector<char> used(plan_.where.size(), 0);
    std::vector<std::uint64_t> masks;
    for (const PlanNode& p : plan_.from) {
        if (&p != &plan_.from.front() && p.isJoin)
            return false;
        masks.push_back(p.mask);
        const auto covered = takeCovered(p.mask, used);
        if (&p == &plan_.from.front())
            steps.back().after = covered;
        else if (!covered.empty())
            return false;
    }
    std::uint64_t current = masks.front();
    std::vector<std::size_t> rest(masks.size() - 1);
    std::iota(rest.begin(), rest.end(), 1);
    while (!rest.empty()) {
        auto next = std::find_if(rest.begin(), rest.end(),
                                 [&](std::size_t k) { return connected(current, masks[k], used); });
        if (next == rest.end())
            next = rest.begin();
        Step& s = steps.emplace_back();
        s.slot = plan_.from[*next].slot;
        addConditions(s, current, takeCovered(current | masks[*next], used));
        current |= masks[*next];
        rest.erase(next);
    }
    for (std::size_t i = 0; i < plan_.where.size(); ++i)
        if (!used[i])
            steps.back().after.push_back(&plan_.where[i]);
    return true;
}

// A sorted result does not depend on the order the join makes its rows in, once the
// rows that sort alike keep the order they would have come in: the records' places in
// their files, slot by slot in the order of the steps as written. So the largest
// table of an unfiltered comma join can drive it, streaming from its file, instead of
// being kept whole in its slot while a small driver streams; every record of each
// slot is numbered in file order either way (see tieBreak).
void Executor::driveByLargest(std::vector<Step>& steps) {
    if (specs_.empty() || plan_.aggregated || plan_.distinct || steps.size() < 2)
        return;
    if (std::any_of(plan_.from.begin(), plan_.from.end(),
                    [](const PlanNode& p) { return p.isJoin; }))
        return;
    const auto driver = static_cast<std::size_t>(steps.front().slot);
    if (!plan_.tables[driver].filters.empty() || !steps.front().after.empty())
        return;
    const auto bytes = [&](std::size_t slot) {
        const TableSlot& t = plan_.tables[slot];
        return static_cast<std::size_t>(t.file->recordCount()) * t.kept.size;
    };
    std::size_t largest = driver;
    for (const Step& s : steps)
        if (bytes(static_cast<std::size_t>(s.slot)) > bytes(largest))
            largest = static_cast<std::size_t>(s.slot);
    if (bytes(largest) < 4 * bytes(driver))
        return;
    std::vector<int> written;
    for (const Step& s : steps)
        written.push_back(s.slot);
    const auto entry = std::find_if(plan_.from.begin(), plan_.from.end(), [&](const PlanNode& p) {
        return p.slot == static_cast<int>(largest);
    });
    std::rotate(plan_.from.begin(), entry, entry + 1);
    std::vector<Step> reordered;
    if (!streamPlan(reordered)) {
        std::rotate(plan_.from.begin(), plan_.from.begin() + 1, entry + 1);
        return;
    }
    steps = std::move(reordered);
    tieSlots_ = std::move(written);
}

// The one slot the row's side of a join reads its key from; -1 for several or none.
int Executor::keySource(const Step& s) {
    int source = -1;
    for (const KeyPart& p : s.leftKeys) {
        if (source >= 0 && p.expr->table != source)
            return -1;
        source = p.expr->table;
    }
    return source;
}

// The keys the records of a read slot give the row's side of a join, and for a key
// of one column its distinct values (to look them up with).
KeySet Executor::keysOf(const Step& s, int source, std::vector<Value>& values) const {
    const TableSlot& t = plan_.tables[static_cast<std::size_t>(source)];
    KeySet keys;
    EvalContext ctx = context(nullptr);
    ctx.scanSlot = source;
    ctx.scanKept = true;
    std::string key;
    for (std::uint32_t j = 0; j < t.count; ++j) {
        ctx.scanRecord = t.record(j);
        if (joinKey(s.leftKeys, ctx, key) && keys.insert(key).second && s.leftKeys.size() == 1)
            values.push_back(eval(*s.leftKeys.front().expr, ctx));
    }
    return keys;
}

// A record of a step's table: kept in its slot when it passes the table's conditions
// and (with `wanted`) its key is one of those; hashed on its join key.
void Executor::offer(Step& s, std::span<const std::uint8_t> raw, const KeySet* wanted) {
    TableSlot& t = plan_.tables[static_cast<std::size_t>(s.slot)];
    EvalContext ctx = context(nullptr);
    ctx.scanSlot = s.slot;
    ctx.scanRecord = raw;
    const bool keyed = !s.rightKeys.empty();
    // A record with a blank key matches nothing. Without keys to match, the table's
    // conditions come first: a record they refuse needs no key.
    if (!wanted && !passes(s.slot, ctx))
        return;
    if (keyed &&
        (!joinKey(s.rightKeys, ctx, offerKey_) || (wanted && !wanted->contains(offerKey_))))
        return;
    if (wanted && !passes(s.slot, ctx))
        return;
    const auto j = static_cast<std::uint32_t>(t.count);
    t.kept.keep(raw, t.raw);
    keepRead(s.slot, raw);
    ++t.count;
    if (!keyed)
        return;
    s.next.push_back(kNoRow);
    const auto [it, added] = s.buckets.try_emplace(offerKey_, j, j);
    if (!added) {
        s.next[it->second.second] = j;
        it->second.second = j;
    }
}

void Executor::scanInto(Step& s, const KeySet* wanted) {
    TableSlot& t = plan_.tables[static_cast<std::size_t>(s.slot)];
    reserveKept(t);
    if (!s.rightKeys.empty())
        s.next.reserve(t.file->recordCount());
    t.file->scan([&](RecordPos, std::span<const std::uint8_t> raw) {
        offer(s, raw, wanted);
        return true;
    });
}

// Reading in this order: tables with an equality to a constant on a key or indexed
// field (through it); the driver through the keys of such a table it joins when they
// are few; else tables much smaller than the driver that an INNER join ties to it,
// and the driver through the keys of those (or whole when it is small); then each
// joined table (see prepare). The driver's records then stream through the joins
// (advance).
void Executor::stream(std::vector<Step>& steps) {
    const Step& driver = steps.front();
    driverSlot_ = driver.slot;
    TableSlot& t = plan_.tables[static_cast<std::size_t>(driver.slot)];
    std::vector<char> read(width_, 0);
    for (Step& s : steps)
        if (readByConstant(s))
            read[static_cast<std::size_t>(s.slot)] = 1;
    auto& driverRead = read[static_cast<std::size_t>(driver.slot)];
    const auto size = [&](int slot) {
        return plan_.tables[static_cast<std::size_t>(slot)].file->recordCount();
    };
    if (!driverRead && readDriverByJoin(steps, read))
        driverRead = 1;
    // Small tables that an INNER join ties to the driver: their keys may pick the
    // driver's records through an index.
    if (!driverRead) {
        for (Step& s : steps)
            if (&s != &driver && !read[static_cast<std::size_t>(s.slot)] &&
                s.type == JoinType::Inner && keySource(s) == driver.slot &&
                size(s.slot) < size(driver.slot) / 4) {
                scanInto(s, nullptr);
                read[static_cast<std::size_t>(s.slot)] = 1;
            }
        if (readDriverByJoin(steps, read))
            driverRead = 1;
    }
    if (!driverRead && readDriverFirst(steps)) {
        scanInto(steps.front(), nullptr);
        driverRead = 1;
    }
    for (std::size_t k = 1; k < steps.size(); ++k) {
        if (!read[static_cast<std::size_t>(steps[k].slot)])
            prepare(steps[k], read);
        read[static_cast<std::size_t>(steps[k].slot)] = 1;
    }
    std::vector<std::uint32_t> row(width_, kNoRow);
    EvalContext ctx = context(row.data());
    ctx.scanSlot = driver.slot;
    if (driverRead) {
        ctx.scanKept = true;
        for (std::uint32_t j = 0; j < t.count; ++j) {
            driverOrdinal_ = j;
            ctx.scanRecord = t.record(j);
            if (allHold(driver.after, ctx))
                advance(steps, 1, row, ctx);
        }
        return;
    }
    std::uint32_t next = 0;
    t.file->scan([&](RecordPos, std::span<const std::uint8_t> raw) {
        driverOrdinal_ = next++;
        ctx.scanRecord = raw;
        if (!passes(driver.slot, ctx))
            return true;
        if (allHold(driver.after, ctx))
            advance(steps, 1, row, ctx);
        return true;
    });
}

// The row joined with the tables of steps k, k+1, ... and given to the sink.
void Executor::advance(std::vector<Step>& steps, std::size_t k, std::vector<std::uint32_t>& row,
                       const EvalContext& ctx) {
    if (k == steps.size()) {
        consume(ctx);
        return;
    }
    Step& s = steps[k];
    const auto slot = static_cast<std::size_t>(s.slot);
    bool matched = false;
    const auto tryRecord = [&](std::uint32_t j) {
        row[slot] = j;
        if (!allHold(s.residual, ctx))
            return;
        matched = true;
        if (allHold(s.after, ctx))
            advance(steps, k + 1, row, ctx);
    };
    if (s.rightKeys.empty()) {
        const std::size_t count = plan_.tables[slot].count;
        for (std::uint32_t j = 0; j < count; ++j)
            tryRecord(j);
    } else if (joinKey(s.leftKeys, ctx, s.probe)) {
        if (const auto it = s.buckets.find(s.probe); it != s.buckets.end())
            for (std::uint32_t j = it->second.first; j != kNoRow; j = s.next[j])
                tryRecord(j);
    }
    row[slot] = kNoRow;
    if (!matched && s.type == JoinType::Left && allHold(s.after, ctx))
        advance(steps, k + 1, row, ctx);
}

} // namespace db::sql::exec
