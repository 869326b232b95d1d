#pragma once
// Posting a material use of the operation being entered: one pending use row per chosen
// field (felhanyag.db, Muvkod empty), each with its own pending withdrawal
// (Raktarmozgas.db, Datum empty) of that field's quantity when stock is kept, written
// together in one transaction. Planned operations write the twins (Tervfanyag,
// Tervrmozgas); the stock they are tested against is always the real ledger's.
//
// Quantities are compared in base units (g, ml, db): needed = dose x factor(dose unit) x
// hectares; the whole operation's needed quantity is tested against the shown stock
// (cut to 0.001) less the withdrawals already pending for the same material.

#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/sys/datetime.h"
#include "resources/stock.h"

#include <optional>
#include <string>
#include <vector>

namespace ops {

// Every withdrawal is computed from a quantity and the area it covers, in decimal:
//
//     base units = amount x factor(unit) x area / perArea
//
// a dose per hectare on an area in m² (perArea 10000), or a field's share of a total given
// for a whole operation (perArea the operation's area). The amount is taken to a
// billionth and the areas to whole m², and the rest is exact, so that the binary hair of
// a decimal dose never adds a unit: 90 kg/ha on 12 000 m² is 108 kg, not 108,001.
constexpr double kSquareMetresPerHectare = 10000;

// How the base quantity becomes a withdrawal. A use posted while its operation is entered
// withdraws it cut toward zero at a thousandth of a base unit (1234.5678 g: 1234.567 g);
// a use added or changed after the fact, and an area change or a copy, withdraw it raised
// to a whole base unit (1.2 g: 2 g), so that it is never smaller than the quantity used.
enum class WithdrawalCut { Thousandth, WholeUnit };

// The base units (g, ml, db) of `amount` in a unit of factor `unitFactor` over `area`.
double BaseUnits(double amount, double unitFactor, double area,
                 double perArea = kSquareMetresPerHectare);

// The withdrawal (negative) of that quantity from a material kept in a unit of factor
// `materialFactor`, in the material's unit, cut as `cut` says.
double Withdrawal(double amount, double unitFactor, double area, double materialFactor,
                  WithdrawalCut cut, double perArea = kSquareMetresPerHectare);

// The dose unit factors of the posting, per kind; none for a unit the tab does not offer.
std::optional<double> DoseUnitFactor(res::MaterialKind kind, const std::string& unit);
// The factor of a material's own unit (Mert), per kind; none for an unknown unit.
std::optional<double> MaterialFactor(res::MaterialKind kind, const std::string& unit);

// A field of the posting: its code and the area the use covers there, in m².
struct UseField {
    std::string parckod;
    double area = 0;
};

// One material use as the dialog's tab describes it.
struct MaterialUse {
    res::MaterialKind kind = res::MaterialKind::Fertiliser;
    std::string muvkod; // the operation's code; empty while the use is pending
    std::string materialCode;
    std::string materialUnit; // the material's Mert
    double dose = 0;          // per hectare, in doseUnit
    std::string doseUnit;
    // A total given for the whole operation: the amount in a unit of that factor.
    struct Total {
        double amount = 0;
        double unitFactor = 1;
    };
    std::optional<Total> total;
    // The row's further fields, each written only when set.
    std::optional<sys::DateTime> betido;
    std::optional<std::string> felelos;
    bool mutr = false, egyebtr = false, szervestr = false, higtr = false;
    std::optional<std::string> vido;
    std::optional<double> permetle;
    std::optional<int> sorsz;
    std::optional<std::string> csira;
};

// The quantity the whole operation needs, in base units (operation area in m²).
double NeededBase(const MaterialUse& use, double operationArea);

// The base units of the material still free for this entry: the shown stock less the
// withdrawals pending in the ledger the posting writes.
double AvailableBase(db::Session& session, const MaterialUse& use, double shownStock, bool planned);

// Each field's withdrawal (negative, in the material's unit) as PostMaterialUse books it:
// its share of the total given, by area, or of its own dose, each cut on its own.
std::vector<double> FieldWithdrawals(const MaterialUse& use, const std::vector<UseField>& fields,
                                     double operationArea);

// The next use code of the use table: one above the highest, "100000" for none.
std::string NextUseCode(db::Session& session, bool planned);

// Writes the use rows (consecutive codes, one per field) and, when stock is kept, each
// row's withdrawal, in one transaction. Returns the codes.
std::vector<std::string> PostMaterialUse(db::Session& session, const MaterialUse& use,
                                         const std::vector<UseField>& fields, double operationArea,
                                         bool stockKeeping, bool planned);

// Appends and posts one use row: `code` on the field `parckod`, with the fields set in
// `use`; `fogya` (the operation's quantity in the material's unit) only when given.
void AppendUseRow(db::TTable& uses, const MaterialUse& use, const std::string& code,
                  const std::string& parckod, std::optional<double> fogya);

// Appends and posts one withdrawal of the ledger: `menny` of the material, booked by the
// use `felhkod`, dated `day` (none: pending).
void AppendWithdrawal(db::TTable& stock, const std::string& materialCode,
                      const std::string& felhkod, double menny, std::optional<sys::DateTime> day);

// A fertiliser use described as its master describes the material, where no form asks:
// the master's manure kind (mineral when it names none, as the entry dialog proposes)
// and the master's nutrient percentages, so that the diary sheets count its nutrients
// under the right kind, as for a use entered with its composition.
void DescribeByMaster(db::Session& session, MaterialUse& use);

// "X" + nitrogen + ";" + phosphorus + ";" + potassium + ";".
std::string NutrientPercentText(const std::string& n, const std::string& p, const std::string& k);

} // namespace ops
