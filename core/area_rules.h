#pragma once
// The rules between records of the catalogue (AreaRules), kept from both ends. An inner
// record's save asks RoomFor and keeps its area within it, unless the area is the stored
// one (an edit that leaves a bad old record's area alone is never refused for it); an
// outer record's save asks OuterAreaMayBe, which refuses to lower its area below what lies
// in it and names those records:
//
//     if (!core::OuterAreaMayBe(session, "parcellak", parckod, newArea, storedArea))
//         return; // "A(z) 'Terület' értéke (10000) nem lehet kisebb, mint ami rajta van: ..."

#include "core/catalogue.h"
#include "platform/db/session.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The rule whose inner records are in `inner` (letter case ignored), or null.
const AreaRule* InnerRule(std::string_view inner);

// The room, in square metres, that an inner record of `inner` naming `link` (an
// operation's Tablakod, a field's own Parckod) has: its outer record's area, or the sum
// over its links. None when no outer record is found, or one has no area stored.
std::optional<double> RoomFor(db::Session& session, std::string_view inner,
                              const std::string& link);

// Whether an inner area (in its own unit, `unit` square metres each) fits a room: an area
// equal to the one stored fits whatever the room, so that a record already out of its room
// stays editable.
bool InnerAreaFits(double area, std::optional<double> stored, double room, double unit = 1);

// The records of every rule lying in the outer record `key` of `outer` (a field's Parckod,
// a land parcel's Tableid) that it would no longer hold with an area of `area` m², each
// told as "művelet 2010. 03. 05. Szántás: 31500 m²".
std::vector<std::string> RecordsAbove(db::Session& session, std::string_view outer,
                                      const std::string& key, double area);

// Whether the outer record may take `area` m² (`stored`: its area before the edit): an
// area not lowered always may; otherwise the records it would no longer hold are named in
// a warning and false is returned.
bool OuterAreaMayBe(db::Session& session, std::string_view outer, const std::string& key,
                    double area, std::optional<double> stored);

} // namespace core
