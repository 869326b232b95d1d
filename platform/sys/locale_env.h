#pragma once
// The locale variables the program starts with. The C library takes the environment's
// locales all or none: one variable naming a locale the system lacks leaves every
// category "C", whose character type is ASCII (the windows' legacy X titles are then
// garbled). So the program sets only locales the system has, and keeps a UTF-8
// character type.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sys {

// What the system has of a locale name.
struct LocaleInfo {
    bool installed = false;
    bool utf8 = false; // its character set is UTF-8
};

// One environment variable to set (a value) or to remove (nullopt).
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const EnvChange&) const = default;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
using LocaleProbe = std::function<LocaleInfo(const std::string& name)>;

// The changes that make the environment's locales whole: a variable naming a locale the
// system lacks goes (LC_ALL's value, when the system has it but not in UTF-8, moves to
// LANG), LC_TIME becomes `timeLocale` when the system has it and LC_ALL does not rule,
// and LC_CTYPE becomes a UTF-8 locale (C.UTF-8) when the one in force is not.
std::vector<EnvChange> LocaleEnvironment(const EnvLookup& lookup, const LocaleProbe& probe,
                                         const std::string& timeLocale);

// The system's answer for a locale name (newlocale).
LocaleInfo ProbeLocale(const std::string& name);

// LocaleEnvironment over the process's own environment, applied to it; before any
// setlocale(LC_ALL, "").
void SetUpLocaleEnvironment(const std::string& timeLocale);

} // namespace sys
