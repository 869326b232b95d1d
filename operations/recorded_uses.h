#pragma once
// The material uses of a recorded operation, changed after the fact: each use has its
// own withdrawal in the ledger (Raktarmozgas.Felhanykod = felhanyag.Felhkod), dated with
// the operation, and a use is written, changed or deleted together with it in one
// transaction, so that no use is ever left without its withdrawal.
//
// A withdrawal booked after the fact is the dose over the operation's area (Withdrawal,
// material_posting.h) raised to a whole base unit:
//
//     withdrawal = -ceil(dose x factor(dose unit) x Ter / 10000) / factor(material's unit)

#include "material_posting.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/sys/datetime.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ops {

// The withdrawal of a use of `dose` per hectare in `doseUnit` on an operation of `ter` m²,
// from a material kept in `materialUnit`.
double RecordedWithdrawal(double dose, const std::string& doseUnit, double ter,
                          const std::string& materialUnit);

// The unit (Mert) of a material in its master; none when the code names no master row.
std::optional<std::string> MaterialMasterUnit(db::Session& session, const std::string& code);

// The code of a use added to a recorded operation: one above the highest, "100001" when
// the use table is empty.
std::string NextRecordedUseCode(db::Session& session);

// Adds `use` (its muvkod set) on the field `parckod` with, when `withdrawal` is given, its
// withdrawal dated `day`. Returns the new use's code.
std::string AddRecordedUse(db::Session& session, const MaterialUse& use, const std::string& parckod,
                           sys::DateTime day, std::optional<double> withdrawal);

// Edits the use row `felhkod` with `fill` and posts it; nothing when there is none.
void UpdateRecordedUse(db::Session& session, const std::string& felhkod,
                       const std::function<void(db::TTable&)>& fill);

// Writes the use's new dose and, when `withdrawal` is given, the quantity of its
// withdrawal (whose date stays); a use without a withdrawal gets none. A withdrawal that
// would leave the stock of its day or a later one below zero is refused: nothing is
// written and the shortfall is returned.
std::optional<res::StockShortfall> ChangeRecordedDose(db::Session& session,
                                                      const std::string& felhkod, double dose,
                                                      std::optional<double> withdrawal);

// Deletes the use with its withdrawal; the material returns to stock.
void DeleteRecordedUse(db::Session& session, const std::string& felhkod);

// A use's withdrawal when its operation changes: the dose per hectare stays, so the
// quantity follows the area, computed as a dose change computes it; the day follows the
// operation's date.
struct AreaWithdrawal {
    std::string felhkod;
    std::string materialCode;
    double materialFactor = 1;        // of the material's own unit
    double before = 0;                // booked now (negative), in the material's unit
    std::optional<sys::DateTime> day; // the day it is booked on now
    double after = 0;                 // for the new area
};

// The withdrawals of the operation's uses for an area of `ter` m² (`after` is `before`
// when the stored area is `ter`). A use without a withdrawal (stock keeping was off), or
// whose material is gone from its master, is left out.
std::vector<AreaWithdrawal> WithdrawalsForArea(db::Session& session, const std::string& muvkod,
                                               long long ter);

// The first material and day whose stock the operation, booked on `day` with the new
// withdrawals in place of those it has, would leave below zero, on that day or any later
// one; none when every day keeps its stock. A change that leaves the stock of every day
// as high or higher is never refused.
std::optional<res::StockShortfall>
MaterialShortOfChange(db::Session& session, const std::vector<AreaWithdrawal>& withdrawals,
                      sys::DateTime day);

// Books every withdrawal's new quantity (inside the caller's transaction).
void RewriteAreaWithdrawals(db::Session& session, const std::vector<AreaWithdrawal>& withdrawals);

} // namespace ops
