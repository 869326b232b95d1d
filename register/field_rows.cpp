/*
 * Reads and writes the general columns of a parcellak.db row through FieldData. Also queries and
 * inserts the rows around a field: its Szhelyrajzi.db land-parcel links, its Szparcellak.db
 * predecessor links and its Parclellak02.db soil-test row. Area checks compare a field's area with
 * the summed Tablak.db area of its land parcels, and list each parcel in an error box when that
 * sum is exceeded. Each function opens its own table on the given session, so none shares cursor
 * state with another.
 */
#include "field_rows.h"

#include "codes.h"
#include "core/area_rules.h"
#include "platform/db/exact_filter.h"
#include "platform/db/table.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_helpers.h"

#include <algorithm>
#include <set>

namespace reg {

FieldData ReadFieldData(db::TDataSet& row) {
    auto text = [&](const char* field) { return row.FieldByName(field).AsString(); };
    auto flag = [&](const char* field) { return row.FieldByName(field).AsBoolean(); };
    FieldData d;
    d.evj = text("Evj");
    d.parcsor = text("Parcsor");
    d.ter = text("Ter");
    d.tervhozam = text("Tervhozam");
    d.agazat = text("Agazat");
    d.hazmeg = text("Hazmeg");
    d.hasznkod = text("Hasznkod");
    d.szaporitotip = text("Szaporitotip");
    d.megjegyzes = text("Megjegyzes");
    d.kattam = text("Kattam");
    d.nattam = text("Nattam");
    // Any Masod text other than exactly IGEN reads as false, so an empty column becomes false and
    // is written back as NEM.
    d.masod = text("Masod") == "IGEN";
    d.vismajor = flag("Vismajor");
    d.tapanytelj = flag("Tapanytelj");
    d.talajbaszantas = flag("Talajbaszantas");
    d.agrkor = flag("Agrkor");
    d.nkat = flag("Nkat");
    d.nat2000 = flag("Nat2000");
    d.nitr = flag("Nitr");
    d.tizszaz = flag("Tizszaz");
    // A null Ketid leaves the optional empty, which WriteFieldData turns back into a cleared
    // column rather than zero.
    if (!row.FieldByName("Ketid").IsNull())
        d.ketid = row.FieldByName("Ketid").AsInteger();
    d.saps = text("Saps");
    d.kat = text("Kat");
    d.akg = text("Akg");
    return d;
}

void WriteFieldData(db::TDataSet& row, const FieldData& d) {
    auto text = [&](const char* field, const std::string& value) {
        row.FieldByName(field).SetAsString(value);
    };
    auto flag = [&](const char* field, bool value) {
        ui::WriteCheck(row.FieldByName(field), value);
    };
    text("Evj", d.evj);
    text("Parcsor", d.parcsor);
    text("Ter", d.ter);
    text("Tervhozam", d.tervhozam);
    text("Agazat", d.agazat);
    text("Hazmeg", d.hazmeg);
    text("Hasznkod", d.hasznkod);
    text("Szaporitotip", d.szaporitotip);
    text("Megjegyzes", d.megjegyzes);
    text("Kattam", d.kattam);
    text("Nattam", d.nattam);
    text("Masod", d.masod ? "IGEN" : "NEM");
    flag("Vismajor", d.vismajor);
    flag("Tapanytelj", d.tapanytelj);
    flag("Talajbaszantas", d.talajbaszantas);
    flag("Agrkor", d.agrkor);
    flag("Nkat", d.nkat);
    flag("Nat2000", d.nat2000);
    flag("Nitr", d.nitr);
    flag("Tizszaz", d.tizszaz);
    if (d.ketid)
        row.FieldByName("Ketid").SetAsInteger(*d.ketid);
    else
        row.FieldByName("Ketid").Clear();
    text("Saps", d.saps);
    text("Kat", d.kat);
    text("Akg", d.akg);
}

namespace {

// Calls `visit` with each land parcel of `tableids`.
template <class Visit>
void EachLandParcel(db::Session& session, const std::vector<int>& tableids, Visit visit) {
    // Duplicate ids collapse into the set, so a parcel listed twice is visited once. An empty list
    // visits nothing, though the whole table is still scanned.
    const std::set<int> wanted(tableids.begin(), tableids.end());
    db::TTable parcels(session, "Parcels");
    parcels.SetTableName("tablak.DB");
    parcels.Open();
    for (parcels.First(); !parcels.Eof(); parcels.Next())
        if (wanted.count(parcels.FieldByName("Tableid").AsInteger()))
            visit(parcels);
}

} // namespace

double LandParcelsArea(db::Session& session, const std::vector<int>& tableids) {
    double area = 0;
    EachLandParcel(session, tableids,
                   [&](db::TTable& parcel) { area += parcel.FieldByName("Ter").AsFloat(); });
    return area;
}

std::vector<int> LandParcelsOf(db::Session& session, const std::string& parckod) {
    db::TTable links(session, "Links");
    links.SetTableName("Szhelyrajzi.db");
    db::FilterExactly(links, "Parcellakod", parckod);
    links.Open();
    std::vector<int> tableids;
    // Rows come in the table's own order, so the list is unordered; FieldAreaMayBe therefore
    // compares it with SameItems.
    for (links.First(); !links.Eof(); links.Next())
        tableids.push_back(links.FieldByName("Helysz").AsInteger());
    return tableids;
}

std::vector<std::string> PredecessorLinks(db::Session& session, const std::string& parckod) {
    db::TTable links(session, "Links");
    links.SetTableName("Szparcellak.db");
    db::FilterExactly(links, "Parckod", parckod);
    links.Open();
    std::vector<std::string> codes;
    for (links.First(); !links.Eof(); links.Next())
        codes.push_back(links.FieldByName("Szparckod").AsString());
    return codes;
}

bool AreaFitsLandParcels(db::Session& session, double area, const std::vector<int>& tableids) {
    // Equal areas pass. Only when the field is larger is the table scanned a second time to list
    // each parcel by its trimmed Helysz and its area.
    if (area <= LandParcelsArea(session, tableids))
        return true;
    std::string text = "A tábla területe nem lehet nagyobb mint a kijelölt területek(hrsz.) "
                       "összterülete!";
    EachLandParcel(session, tableids, [&](db::TTable& parcel) {
        text += "\nhrsz. " + std::string(sys::trim(parcel.FieldByName("Helysz").AsString())) +
                ": " + sys::floatToText(parcel.FieldByName("Ter").AsFloat()) + " m²";
    });
    ui::MessageDlg(text, ui::mtError, ui::mbOK);
    return false;
}

bool ReactivatedFieldFits(db::Session& session, const std::string& parckod, double area) {
    const std::vector<int> tableids = LandParcelsOf(session, parckod);
    // A field with no stored links passes at once. Otherwise its area is checked against those
    // stored links: for example, 6000 m² on links summing to 5500 m² is refused.
    return tableids.empty() || AreaFitsLandParcels(session, area, tableids);
}

bool FieldAreaMayBe(db::Session& session, const std::string& parckod, double area,
                    std::optional<double> stored, const std::vector<int>& tableids) {
    // Example: stored 5000 and area 5000 on the same parcels in another order skips the parcel-sum
    // check, but OuterAreaMayBe still runs. A stored value of none never counts as unchanged.
    const bool unchanged =
        SameItems(tableids, LandParcelsOf(session, parckod)) && stored && *stored == area;
    return (unchanged || AreaFitsLandParcels(session, area, tableids)) &&
           core::OuterAreaMayBe(session, "parcellak", parckod, area, stored);
}

void InsertLandParcelLinks(db::Session& session, const std::string& parckod,
                           const std::vector<int>& tableids) {
    // Example: if NextSequentialCode yields 41 and three ids are given, the links get Sorsz 41, 42
    // and 43. An empty list inserts nothing.
    int sorsz = sys::parseInt(NextSequentialCode(session, {{"Szhelyrajzi", "Sorsz"}}));
    db::TTable links(session, "Table6");
    links.SetTableName("Szhelyrajzi.db");
    links.Open();
    for (int tableid : tableids) {
        links.Insert();
        // Sorsz is counted as an integer but stored as text.
        links.FieldByName("Sorsz").SetAsString(sys::intToText(sorsz++));
        links.FieldByName("Parcellakod").SetAsString(parckod);
        links.FieldByName("Helysz").SetAsInteger(tableid);
        links.Post();
    }
    links.FlushBuffers();
}

void InsertPredecessorLinks(db::Session& session, const std::string& parckod,
                            const std::vector<std::string>& predecessors) {
    // Szulkod numbering works like Sorsz above, one number per predecessor in list order.
    int szulkod = sys::parseInt(NextSequentialCode(session, {{"Szparcellak", "Szulkod"}}));
    db::TTable links(session, "Table5");
    links.SetTableName("Szparcellak.db");
    links.Open();
    for (const std::string& predecessor : predecessors) {
        links.Insert();
        links.FieldByName("Szulkod").SetAsString(sys::intToText(szulkod++));
        links.FieldByName("Parckod").SetAsString(parckod);
        links.FieldByName("Szparckod").SetAsString(predecessor);
        links.Post();
    }
    links.FlushBuffers();
}

bool SerialTaken(db::Session& session, int evj, int parcsor, const std::string& except) {
    db::TTable fields(session, "Table4");
    fields.SetTableName("parcellak.db");
    // No Aktiv condition is added, so closed fields match too.
    fields.SetFilter("Evj = " + std::to_string(evj) + " AND Parcsor = " + std::to_string(parcsor));
    fields.SetFiltered(true);
    fields.Open();
    for (fields.First(); !fields.Eof(); fields.Next())
        if (except.empty() || fields.FieldByName("Parckod").AsString() != except)
            return true;
    return false;
}

void InsertSoilTestType(db::Session& session, const std::string& parckod,
                        const std::string& tvizsgtip) {
    db::TTable table(session, "Table14");
    table.SetTableName("Parclellak02.db");
    table.Open();
    table.Insert();
    table.FieldByName("Parckod").SetAsString(parckod);
    // An empty type leaves Tvizsgtip unset in the new row instead of writing an empty text.
    if (!tvizsgtip.empty())
        table.FieldByName("Tvizsgtip").SetAsString(tvizsgtip);
    table.Post();
    table.FlushBuffers();
}

std::optional<double> AgeGroupFactor(db::Session& session, const db::Value& korId) {
    db::TTable groups(session, "AgeGroups");
    groups.SetTableName("Korcsoport.db");
    groups.Open();
    // A missing Id gives no factor, and RecountLivestockUnits then leaves Ae untouched.
    if (!groups.Locate("Id", {korId}))
        return std::nullopt;
    return groups.FieldByName("Aepdb").AsFloat();
}

} // namespace reg
