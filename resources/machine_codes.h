#pragma once
// The codes of the machine tables (Erogepek.db, Munkagepek.db). "100000" always means "no
// machine": the placeholder row an operation without a tractor or implement points to.
// Own and service providers' machines are numbered from 100001 upwards.

#include <string>

namespace db {
class TDataSet;
class Session;
} // namespace db

namespace res {

inline constexpr const char* kNoMachineCode = "100000";
inline constexpr int kFirstMachineCode = 100001;

// One above the highest Gepkod of every row of the open data set (own, retired, service
// provider's and no-machine rows alike), at least 100001. Codes that are not numbers are
// passed over. The cursor ends on the first row.
std::string NextMachineCode(db::TDataSet& machines);

// Whether a save that gives a machine of `table` (Erogepek, Munkagepek) the house number
// `number` in `field` is refused: another own machine in use (Tul 0) has it, blanks and
// letter case aside; the user is told. `code` is the machine's own Gepkod (empty for a new
// one); a number left as it was stored (`stored`) or left empty is never refused.
bool HouseNumberTaken(db::Session& session, const std::string& table, const std::string& field,
                      const std::string& number, const std::string& code,
                      const std::string& stored = {});

} // namespace res
