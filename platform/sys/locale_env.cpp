/*
 * Works out which locale variables to set or unset so that each one names a locale the system has,
 * the time category uses the requested locale, and the character type is UTF-8. LocaleEnvironment
 * reads the variables through a lookup and checks locales through a probe. It records its edits in
 * an Environment, which layers them over the lookup and returns them as a list of changes.
 * SetUpLocaleEnvironment feeds it the process environment and ProbeLocale, then applies the
 * changes with setenv and unsetenv.
 */
#include "platform/sys/locale_env.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace sys {

namespace {

constexpr std::array kCategories{
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

// The UTF-8 character types to fall back on, the first the system has.
constexpr std::array kUtf8Fallbacks{"C.UTF-8", "C.utf8", "en_US.UTF-8"};

// The environment as the changes so far leave it.
class Environment {
public:
    explicit Environment(const EnvLookup& lookup) : lookup_(lookup) {}
    // The latest change to a name wins over the lookup, and an unset reads as empty, the same as a
    // variable never set.
    std::string get(const std::string& name) const {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            if (it->name == name)
                return it->value.value_or("");
        return lookup_(name).value_or("");
    }
    void set(const std::string& name, std::optional<std::string> value) {
        // A change is recorded only when it alters what get returns, so unsetting an empty
        // variable records nothing.
        if (value ? get(name) != *value : !get(name).empty())
            changes.push_back({name, std::move(value)});
    }
    std::vector<EnvChange> changes;

private:
    const EnvLookup& lookup_;
};

} // namespace

std::vector<EnvChange> LocaleEnvironment(const EnvLookup& lookup, const LocaleProbe& probe,
                                         const std::string& timeLocale) {
    Environment env(lookup);
    // An installed, UTF-8 LC_ALL needs no change. Otherwise it and every category are unset, and
    // an installed value moves to LANG, where it still holds for every category not set on its
    // own.
    if (const std::string all = env.get("LC_ALL"); !all.empty()) {
        const LocaleInfo info = probe(all);
        if (info.installed && info.utf8)
            return {}; // it rules every category, and is whole
        // Its value, where the system has it, still holds for every category but the
        // character type.
        env.set("LC_ALL", std::nullopt);
        for (const char* category : kCategories)
            env.set(category, std::nullopt);
        env.set("LANG", info.installed ? std::optional(all) : std::nullopt);
    }
    for (const char* name : kCategories)
        if (const std::string value = env.get(name); !value.empty() && !probe(value).installed)
            env.set(name, std::nullopt);
    if (const std::string lang = env.get("LANG"); !lang.empty() && !probe(lang).installed)
        env.set("LANG", std::nullopt);
    // Set last, so the time locale overrides any LC_TIME kept above; when it is not installed,
    // LC_TIME stays as it is.
    if (probe(timeLocale).installed)
        env.set("LC_TIME", timeLocale);
    std::string ctype = env.get("LC_CTYPE");
    if (ctype.empty())
        ctype = env.get("LANG");
    // An uninstalled locale probes as not UTF-8, so it also takes the first UTF-8 fallback. When
    // none is UTF-8, LC_CTYPE is left alone.
    if (ctype.empty() || !probe(ctype).utf8)
        for (const char* fallback : kUtf8Fallbacks)
            if (probe(fallback).utf8) {
                env.set("LC_CTYPE", fallback);
                break;
            }
    return std::move(env.changes);
}

LocaleInfo ProbeLocale(const std::string& name) {
    const locale_t locale = ::newlocale(LC_ALL_MASK, name.c_str(), locale_t{});
    if (!locale)
        return {};
    // Only a codeset named exactly "UTF-8" counts as UTF-8.
    const LocaleInfo info{true, std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0};
    ::freelocale(locale);
    return info;
}

void SetUpLocaleEnvironment(const std::string& timeLocale) {
    const auto lookup = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    for (const EnvChange& change : LocaleEnvironment(lookup, ProbeLocale, timeLocale)) {
        if (change.value)
            ::setenv(change.name.c_str(), change.value->c_str(), 1);
        else
            ::unsetenv(change.name.c_str());
    }
}

} // namespace sys
