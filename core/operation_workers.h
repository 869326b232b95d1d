#pragma once
// The worker rows of field operations (Munkavegz.db, planned twin Tervmunkas.db). A worker
// row names its operation by the operation's Muvkod, and an operation entered on several
// fields is one ElvMuv.db row per field, each under its own code. So the workers of such an
// entry are written under every field's code: each field's operation names them wherever
// workers are read by code (spray log, work order, modify form, copies), and deleting one
// field's operation leaves the others' workers.

#include "platform/db/session.h"

#include <string>
#include <vector>

namespace core {

// Appends, under each of `codes`, a copy of every worker row of `table` whose Muvkod is
// `muvkod` (empty: the pending workers of an entry). Joins the caller's transaction.
void CopyWorkerRows(db::Session& session, const std::string& table, const std::string& muvkod,
                    const std::vector<std::string>& codes);

// Databases written before entries kept their workers per field hold them under the first
// field's code only. Gives each later field's performed operation of such an entry the
// workers of the first, by a guess: a later field's operation is known by its code
// following the previous one's, its Sorsz set and every column of the entry equal to the
// previous one's (all but the code, field, area, normal hectares, hours and yield, which
// differ by field) and no worker of its own. Planned operations are left as they are (their
// Sorsz is only a proposal, so two plans in a row look like one entry). Runs once:
// afterwards the row "munkavegz" = "mezonkent" of Set.db marks it done, written in the same
// transaction.
void SpreadEntryWorkers(db::Session& session);

} // namespace core
