// A newcomer's first commands: `make run` without a display says so before it builds
// anything and builds the program alone; the README's screenshot command runs every
// screenshot test.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Runs the command through the shell and returns what it writes to standard output (standard error
// only where the command redirects it, as the make call does with 2>&1); if popen fails the result
// is empty, so the callers' searches fail instead of crashing.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // Reads in chunks of up to 4096 bytes until fread returns 0 at end of stream; the pipe check
    // ends the loop at once when popen returned null.
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pipe)
        ::pclose(pipe);
    return out;
}

TEST(FirstRun, MakeRunChecksTheDisplayFirstAndBuildsTheProgramAlone) {
    // FARM_SOURCE_DIR is spliced in as a string literal; `make -n` only prints the commands it
    // would run, with both display variables removed from the environment.
    const std::string plan = Output("cd '" FARM_SOURCE_DIR "' && env -u DISPLAY -u "
                                    "WAYLAND_DISPLAY make -n run BUILD=/nonexistent 2>&1");
    const auto check = plan.find("No graphical display");
    const auto build = plan.find("cmake --build");
    ASSERT_NE(check, std::string::npos) << plan;
    ASSERT_NE(build, std::string::npos) << plan;
    // The "cmake " search also matches "cmake --build", so the display message must come before
    // every cmake command; if none were printed, find returns npos and the comparison still holds.
    EXPECT_LT(check, plan.find("cmake "));
    // Cuts out the build command up to its newline; with no newline, npos - build is huge and
    // substr takes the rest of the plan.
    const std::string line = plan.substr(build, plan.find('\n', build) - build);
    EXPECT_TRUE(line.ends_with(" --target dolvaren")) << line;
}

TEST(FirstRun, TheReadmesPictureCommandRunsEveryPictureTest) {
    std::ifstream readme(FARM_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    std::smatch filter;
    const std::string all = text.str();
    // Captures the gtest filter quoted after FARM_SCREENSHOT_DIR=; [^`]* keeps the match inside
    // one backtick code span of the README.
    ASSERT_TRUE(std::regex_search(all, filter,
                                  std::regex("FARM_SCREENSHOT_DIR=[^`]*"
                                             "--gtest_filter='([^']*)'")));
    int screenshots = 0;
    const auto& unit = *::testing::UnitTest::GetInstance();
    // A test counts as a screenshot if its name contains "Screenshot" or its suite is named
    // "Screenshot"; the || gives a bool added as 0 or 1, so a test matching both counts once.
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
        for (int t = 0; t < unit.GetTestSuite(s)->total_test_count(); ++t)
            screenshots +=
                std::string(unit.GetTestSuite(s)->GetTestInfo(t)->name()).find("Screenshot") !=
                    std::string::npos ||
                std::string(unit.GetTestSuite(s)->name()) == "Screenshot";
    // Runs this same test binary again, only listing the tests the README's filter selects.
    const std::string listed =
        Output(std::filesystem::read_symlink("/proc/self/exe").string() +
               " --gtest_list_tests --gtest_filter='" + filter[1].str() + "'");
    int run = 0;
    // gtest lists each test indented by two spaces under its suite line, so each "\n  " is one
    // selected test; ++at steps past the match.
    for (std::size_t at = 0; (at = listed.find("\n  ", at)) != std::string::npos; ++at)
        ++run;
    EXPECT_EQ(run, screenshots);
    // Keeps the test from passing when both counts are zero.
    EXPECT_GE(run, 4);
}

} // namespace
