/*
 * Changes the material uses of a recorded operation together with their ledger withdrawals, which
 * are matched by Felhanykod = Felhkod. Adding and deleting write the use and its withdrawal in one
 * transaction. Changing a dose first checks the ledger and writes only when no day goes short. An
 * area change takes three steps: WithdrawalsForArea computes the before and after quantities,
 * MaterialShortOfChange checks them against the stock, and RewriteAreaWithdrawals books them
 * inside the caller's transaction.
 */
#include "recorded_uses.h"

#include "platform/db/filter.h"
#include "platform/db/table.h"
#include "register/cascade_deletes.h"
#include "register/codes.h"
#include "resources/stock.h"

#include <cmath>

namespace ops {

namespace {

// A unit with no known factor counts as factor 1, so it neither scales the quantity nor stops the
// computation.
double FactorOf(const std::string& unit) {
    return res::UnitFactor(unit).value_or(1);
}

// A withdrawal as the ledger holds it; `day` is empty while the row is still pending (Datum null).
struct Booked {
    std::string code; // the material's
    double menny = 0;
    std::optional<sys::DateTime> day;
};

// The first withdrawal booked by the use `felhkod`; none without one.
std::optional<Booked> BookedWithdrawal(db::Session& session, const std::string& felhkod) {
    db::TTable stock(session, "Stock");
    stock.SetTableName("Raktarmozgas");
    stock.SetFilter(db::filterEquals("Felhanykod", felhkod));
    stock.SetFiltered(true);
    stock.Open();
    // Only the first matching row is read; one use is expected to book at most one withdrawal.
    if (stock.IsEmpty())
        return std::nullopt;
    const db::TField& day = stock.FieldByName("Datum");
    return Booked{stock.FieldByName("Anyagkod").AsString(), stock.FieldByName("Menny").AsFloat(),
                  day.IsNull() ? std::nullopt : std::optional(day.AsDateTime())};
}

} // namespace

std::optional<std::string> MaterialMasterUnit(db::Session& session, const std::string& code) {
    // The code's kind chooses the master table and its code field; a code of no known kind has no
    // master, so it has no unit.
    const auto kind = res::KindOfCode(code);
    if (!kind)
        return std::nullopt;
    const res::MaterialKindInfo& info = res::KindInfo(*kind);
    db::TTable master(session, "Master");
    master.SetTableName(info.masterTable);
    master.SetFilter(db::filterEquals(info.codeField.c_str(), code));
    master.SetFiltered(true);
    master.Open();
    if (master.IsEmpty())
        return std::nullopt;
    return master.FieldByName("Mert").AsString();
}

double RecordedWithdrawal(double dose, const std::string& doseUnit, double ter,
                          const std::string& materialUnit) {
    return Withdrawal(dose, FactorOf(doseUnit), ter, FactorOf(materialUnit),
                      WithdrawalCut::WholeUnit);
}

std::string NextRecordedUseCode(db::Session& session) {
    return reg::NextSequentialCode(session, {{"felhanyag", "Felhkod"}}, 100001);
}

std::string AddRecordedUse(db::Session& session, const MaterialUse& use, const std::string& parckod,
                           sys::DateTime day, std::optional<double> withdrawal) {
    // The code is taken inside the transaction, so the use and its withdrawal are committed
    // together under it or not at all.
    db::SessionTransaction transaction(session);
    const std::string code = NextRecordedUseCode(session);
    db::TTable uses(session, "Uses");
    uses.SetTableName("felhanyag");
    uses.Open();
    AppendUseRow(uses, use, code, parckod, std::nullopt);
    // The use row is flushed before the withdrawal that refers to its code is written.
    uses.FlushBuffers();
    if (withdrawal) {
        db::TTable stock(session, "Stock");
        stock.SetTableName("Raktarmozgas");
        stock.Open();
        AppendWithdrawal(stock, use.materialCode, code, *withdrawal, day);
        stock.FlushBuffers();
    }
    transaction.Commit();
    return code;
}

void UpdateRecordedUse(db::Session& session, const std::string& felhkod,
                       const std::function<void(db::TTable&)>& fill) {
    db::TTable uses(session, "Uses");
    uses.SetTableName("felhanyag");
    uses.Open();
    // An empty code is never looked up; with no matching row, nothing is edited.
    if (felhkod.empty() || !uses.Locate("Felhkod", {db::Value(felhkod)}))
        return;
    uses.Edit();
    fill(uses);
    uses.Post();
    uses.FlushBuffers();
}

std::optional<res::StockShortfall> ChangeRecordedDose(db::Session& session,
                                                      const std::string& felhkod, double dose,
                                                      std::optional<double> withdrawal) {
    if (felhkod.empty())
        return std::nullopt;
    // Only a dated withdrawal is checked, and only by its difference on its own day. For example,
    // booked -4 and new -6 give a change of -2 on the booked day. A pending or missing withdrawal
    // is not checked.
    if (const auto booked = withdrawal ? BookedWithdrawal(session, felhkod) : std::nullopt;
        booked && booked->day) {
        const res::LedgerChange change{booked->code, *booked->day, *withdrawal - booked->menny};
        if (auto shortfall = res::FirstShortfall(session, {change}))
            return shortfall;
    }
    // The transaction opens only after the check, so a refused change leaves both the dose and the
    // withdrawal as they were.
    db::SessionTransaction transaction(session);
    UpdateRecordedUse(session, felhkod,
                      [dose](db::TTable& use) { use.FieldByName("Menny").SetAsFloat(dose); });
    if (withdrawal) {
        db::TTable stock(session, "Stock");
        stock.SetTableName("Raktarmozgas");
        stock.SetFilter(db::filterEquals("Felhanykod", felhkod));
        stock.SetFiltered(true);
        stock.Open();
        // Only an existing withdrawal row is edited, so a use without one still has none
        // afterwards.
        if (!stock.IsEmpty()) {
            stock.Edit();
            stock.FieldByName("Menny").SetAsFloat(*withdrawal);
            stock.Post();
            stock.FlushBuffers();
        }
    }
    transaction.Commit();
    return std::nullopt;
}

std::vector<AreaWithdrawal> WithdrawalsForArea(db::Session& session, const std::string& muvkod,
                                               long long ter) {
    std::vector<AreaWithdrawal> withdrawals;
    if (muvkod.empty())
        return withdrawals;
    db::TTable operation(session, "Operation");
    operation.SetTableName("ElvMuv");
    operation.SetFilter(db::filterEquals("Muvkod", muvkod));
    operation.SetFiltered(true);
    operation.Open();
    if (operation.IsEmpty())
        return withdrawals;
    // The stored Ter is compared exactly with `ter`; when they are equal, each `after` keeps the
    // booked quantity instead of being computed again from the dose.
    const bool sameArea = operation.FieldByName("Ter").AsFloat() == static_cast<double>(ter);
    db::TTable uses(session, "Uses");
    uses.SetTableName("felhanyag");
    uses.SetFilter(db::filterEquals("Muvkod", muvkod));
    uses.SetFiltered(true);
    uses.Open();
    for (uses.First(); !uses.Eof(); uses.Next()) {
        AreaWithdrawal w;
        w.felhkod = uses.FieldByName("Felhkod").AsString();
        w.materialCode = uses.FieldByName("Anyagkod").AsString();
        const auto booked = w.felhkod.empty() ? std::nullopt : BookedWithdrawal(session, w.felhkod);
        const auto unit = MaterialMasterUnit(session, w.materialCode);
        // A use with no booked withdrawal, or whose material has no master unit, is skipped, so
        // the result can be shorter than the use list.
        if (!booked || !unit)
            continue;
        w.materialFactor = FactorOf(*unit);
        w.before = booked->menny;
        w.day = booked->day;
        // For example, a dose of 2 per hectare on 5000 m² with both factors 1 gives -ceil(2 × 5000
        // / 10000) = -1.
        w.after = sameArea ? w.before
                           : RecordedWithdrawal(uses.FieldByName("Menny").AsFloat(),
                                                uses.FieldByName("Mert").AsString(),
                                                static_cast<double>(ter), *unit);
        withdrawals.push_back(w);
    }
    return withdrawals;
}

std::optional<res::StockShortfall>
MaterialShortOfChange(db::Session& session, const std::vector<AreaWithdrawal>& withdrawals,
                      sys::DateTime day) {
    std::vector<res::LedgerChange> changes;
    for (const AreaWithdrawal& w : withdrawals) {
        // The old withdrawal is given back on its own day by negating `before`, and the new one is
        // taken on `day`. For example, -5 on day 1 and -7 on day 3 become +5 on day 1 and -7 on
        // day 3. A pending withdrawal has nothing to give back.
        if (w.day)
            changes.push_back({w.materialCode, *w.day, -w.before});
        changes.push_back({w.materialCode, day, w.after});
    }
    return res::FirstShortfall(session, changes);
}

void RewriteAreaWithdrawals(db::Session& session, const std::vector<AreaWithdrawal>& withdrawals) {
    db::TTable stock(session, "Stock");
    stock.SetTableName("Raktarmozgas");
    stock.Open();
    for (const AreaWithdrawal& w : withdrawals) {
        // An unchanged quantity is not rewritten.
        if (w.after == w.before)
            continue;
        // The one open table is filtered again for each use; a use whose withdrawal row is gone is
        // passed over.
        stock.SetFilter(db::filterEquals("Felhanykod", w.felhkod));
        stock.SetFiltered(true);
        stock.First();
        if (stock.IsEmpty())
            continue;
        stock.Edit();
        stock.FieldByName("Menny").SetAsFloat(w.after);
        stock.Post();
    }
}

void DeleteRecordedUse(db::Session& session, const std::string& felhkod) {
    if (felhkod.empty())
        return;
    // The use row and its stock movements are removed in the same transaction, so neither is left
    // without the other.
    db::SessionTransaction transaction(session);
    reg::DeleteRows(session, "felhanyag", db::filterEquals("Felhkod", felhkod));
    reg::DeleteStockMovements(session, felhkod, false);
    transaction.Commit();
}

} // namespace ops
