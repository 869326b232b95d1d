#pragma once
// The rows of a field that the create, carry-over and modify forms write alike: the
// general data of its parcellak.db row, and its links to land parcels and predecessor
// fields.

#include "platform/db/dataset.h"
#include "platform/db/session.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// The general data of a field as the forms write it into parcellak.db. Numbers are kept
// as the texts typed (checked before), so that an empty box stays an empty column.
struct FieldData {
    std::string evj, parcsor, ter, tervhozam;
    std::string agazat, hazmeg, hasznkod, szaporitotip, megjegyzes, kattam, nattam;
    bool masod = false, vismajor = false, tapanytelj = false, talajbaszantas = false;
    bool agrkor = false, nkat = false, nat2000 = false, nitr = false, tizszaz = false;
    std::optional<int> ketid;
    std::string saps, kat, akg; // older scheme codes, carried over unchanged
};

// The general data of the current row of a parcellak.db data set.
FieldData ReadFieldData(db::TDataSet& row);
// Writes the data into the row being edited or inserted (Masod "IGEN"/"NEM").
void WriteFieldData(db::TDataSet& row, const FieldData& data);

// The livestock units per head of an age group (Korcsoport.db Aepdb), a retired one's
// too; none for a group that is not there.
std::optional<double> AgeGroupFactor(db::Session& session, const db::Value& korId);

// Inserts one Szhelyrajzi.db link per land parcel (Tableid), numbered on from the
// highest Sorsz.
void InsertLandParcelLinks(db::Session& session, const std::string& parckod,
                           const std::vector<int>& tableids);
// Inserts one Szparcellak.db link per predecessor field, numbered on from the highest
// Szulkod.
void InsertPredecessorLinks(db::Session& session, const std::string& parckod,
                            const std::vector<std::string>& predecessors);

// The area (m², Tablak.db Ter) of the land parcels with these ids.
double LandParcelsArea(db::Session& session, const std::vector<int>& tableids);
// The land parcels (Tableid) a field lies on: its Szhelyrajzi.db links.
std::vector<int> LandParcelsOf(db::Session& session, const std::string& parckod);
// The predecessor fields (Parckod) a field is linked to: its Szparcellak.db links.
std::vector<std::string> PredecessorLinks(db::Session& session, const std::string& parckod);
// Whether two lists hold the same items, in any order.
template <class T>
bool SameItems(std::vector<T> a, std::vector<T> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}
// A field's area (m²) is not greater than the land parcels `tableids` together (equal is
// allowed); otherwise the error says so, naming each land parcel with its area, and false
// is returned.
bool AreaFitsLandParcels(db::Session& session, double area, const std::vector<int>& tableids);
// Whether a closed field of `area` m² may become active again: its land parcels may have
// been lowered while it was closed (a closed field no longer holds them). A field on no
// land parcel may.
bool ReactivatedFieldFits(db::Session& session, const std::string& parckod, double area);
// Whether a field edited from `stored` m² (none: no number) on the land parcels it lay on
// may take `area` m² on `tableids`: within those land parcels unless neither the area nor
// the land parcels change (a field already out of them stays editable), and not below
// what lies in it (operations, grazing, force-majeure cases), which the refusal names.
bool FieldAreaMayBe(db::Session& session, const std::string& parckod, double area,
                    std::optional<double> stored, const std::vector<int>& tableids);

// Whether a serial is taken in a farming year by any field, active or closed, other
// than `except`.
bool SerialTaken(db::Session& session, int evj, int parcsor, const std::string& except = {});

// The soil-test type row (Parclellak02.db) of a field.
void InsertSoilTestType(db::Session& session, const std::string& parckod,
                        const std::string& tvizsgtip);

} // namespace reg
