#pragma once
// Copying one operation, with every row that hangs on it, onto a field under new keys:
// performed to performed (the copier form), or planned to performed (realising a plan).
// The target is always the performed tables:
//
//     operation      ElvMuv / Tervelvmuv      -> ElvMuv        new Muvkod, the target field
//     irrigation     Ontozes / Tervontozes    -> Ontozes       new Muvkod, the target field
//     workers        Munkavegz / Tervmunkas   -> Munkavegz     new Muvkod
//     material uses  felhanyag / Tervfanyag   -> felhanyag     new consecutive Felhkod
//     stock of a use Raktarmozgas/Tervrmozgas -> Raktarmozgas  first movement, stock keeping on
//
// A copy is its source on another field: every column but the keys and the field is the
// source's (the material uses describe their material as the source's do). Area, normal
// hectares and sector stay the source operation's, unless the target field is smaller
// than the source's area: an operation covers at most its field, so the copy then takes
// the field's area, its normal hectares follow, and its withdrawals are booked for that
// area at the same doses per hectare. A copy whose withdrawals would leave a material's
// stock below zero on their day or a later one is refused whole (res::FirstShortfall):
// nothing is written and the shortfall is given back. Everything is written in one
// session transaction (joining the caller's): all rows or none.

#include "platform/db/session.h"
#include "resources/stock.h"

#include <optional>
#include <string>
#include <vector>

namespace ops {

// A copy that took its field's area, smaller than its source's.
struct LoweredCopy {
    std::string muvkod;     // the copy's
    long long sourceArea{}; // m²
    long long area{};       // the field's, m²
};

// Copies the operation `muvkod` of the performed tables (planned = false) or of the
// planned twins (planned = true) onto the field `targetParckod`. The material uses take
// their stock movements only when `stockKeeping` is on. A copy that takes the field's
// smaller area is added to `lowered`. Returns the new operation's Muvkod; empty, with
// nothing written, when the source operation does not exist, a code is empty or the
// stock refuses the copy (its shortfall then in `shortfall`).
std::string CopyOperation(db::Session& session, bool planned, const std::string& muvkod,
                          const std::string& targetParckod, bool stockKeeping,
                          std::vector<LoweredCopy>* lowered = nullptr,
                          std::optional<res::StockShortfall>* shortfall = nullptr);

// Copies every operation of the field `sourceParckod` onto `targetParckod` in the order of
// their codes, each once (copies landing on the same field are not copied again), in one
// transaction. Returns how many were copied.
int CopyAllOperations(db::Session& session, const std::string& sourceParckod,
                      const std::string& targetParckod, bool stockKeeping,
                      std::vector<LoweredCopy>* lowered = nullptr,
                      std::optional<res::StockShortfall>* shortfall = nullptr);

// Realises a planned operation: copies it to the performed tables on its own field and
// deletes the plan, in one transaction, so a failure leaves the plan alone and a retry
// never copies twice. Returns the new Muvkod, empty when no such plan exists.
std::string RealisePlannedOperation(db::Session& session, const std::string& muvkod,
                                    bool stockKeeping, std::vector<LoweredCopy>* lowered = nullptr,
                                    std::optional<res::StockShortfall>* shortfall = nullptr);

} // namespace ops
