// The locale variables the program starts with: only locales the system has, and a UTF-8
// character type, whatever the environment names.

#include "platform/sys/locale_env.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using sys::EnvChange;

std::vector<EnvChange> Choose(const std::map<std::string, std::string>& env,
                              const std::set<std::string>& installed) {
    const auto lookup = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = env.find(name);
        return found == env.end() ? std::nullopt : std::optional(found->second);
    };
    const auto probe = [&](const std::string& name) {
        const bool has = name == "C" || installed.contains(name);
        return sys::LocaleInfo{has, has && name.find("UTF-8") != std::string::npos};
    };
    return sys::LocaleEnvironment(lookup, probe, "hu_HU.UTF-8");
}

TEST(LocaleEnvironment, SetsOnlyLocalesTheSystemHasAndKeepsAUtf8CharacterType) {
    const std::set<std::string> plain{"C.UTF-8", "en_US.UTF-8"};
    const std::set<std::string> hungarian{"C.UTF-8", "hu_HU.UTF-8"};
    // A system without the Hungarian locale: LC_TIME is left alone.
    EXPECT_EQ(Choose({{"LANG", "en_US.UTF-8"}}, plain), std::vector<EnvChange>{});
    EXPECT_EQ(Choose({}, plain), (std::vector<EnvChange>{{"LC_CTYPE", "C.UTF-8"}}));
    EXPECT_EQ(Choose({}, hungarian),
              (std::vector<EnvChange>{{"LC_TIME", "hu_HU.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}}));
    // Names the system lacks go, wherever they stand.
    EXPECT_EQ(Choose({{"LANG", "de_DE.UTF-8"}, {"LC_TIME", "hu_HU.UTF-8"}}, plain),
              (std::vector<EnvChange>{
                  {"LC_TIME", std::nullopt}, {"LANG", std::nullopt}, {"LC_CTYPE", "C.UTF-8"}}));
    // LC_ALL rules every category: kept when whole, else spread through LANG.
    EXPECT_EQ(Choose({{"LC_ALL", "C.UTF-8"}}, hungarian), std::vector<EnvChange>{});
    EXPECT_EQ(Choose({{"LC_ALL", "C"}, {"LC_NUMERIC", "xx"}}, hungarian),
              (std::vector<EnvChange>{{"LC_ALL", std::nullopt},
                                      {"LC_NUMERIC", std::nullopt},
                                      {"LANG", "C"},
                                      {"LC_TIME", "hu_HU.UTF-8"},
                                      {"LC_CTYPE", "C.UTF-8"}}));
}

} // namespace
