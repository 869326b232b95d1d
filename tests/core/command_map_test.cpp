// The map of the main window's commands in docs/commands.md is made from the window's own
// menu and toolbar tables: every command has its line, and the map is the one the tables
// make now. FARM_WRITE_COMMAND_MAP=1 writes it anew.

#include "core/Folap.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = FARM_SOURCE_DIR;
const fs::path kMap = kSource / "docs" / "commands.md";

struct Row {
    std::string menu, button, command, formClass, file;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A caption as the menu shows it: without its padding.
std::string shown(const std::string& caption) {
    return std::regex_replace(std::regex_replace(caption, std::regex(" {2,}"), " "),
                              std::regex("^ +| +$"), "");
}

// The header of each form class of the subsystems, by class name.
std::map<std::string, fs::path> formHeaders() {
    std::map<std::string, fs::path> headers;
    const std::regex declared(R"(^class (\w+)\s*(final\s*)?:)");
    for (const char* folder : {"app", "core", "register", "resources", "operations", "reports"})
        for (const auto& entry : fs::directory_iterator(kSource / folder)) {
            if (entry.path().extension() != ".h")
                continue;
            std::istringstream lines(readFile(entry.path()));
            std::smatch m;
            for (std::string line; std::getline(lines, line);)
                if (std::regex_search(line, m, declared))
                    headers.emplace(m[1], fs::relative(entry.path(), kSource));
        }
    return headers;
}

// The class a command opens: its name before the colon, or that name after a T (the
// "grafikon:2" charts are Tgrafikon windows).
std::optional<std::string> formClassOf(const std::string& command,
                                       const std::map<std::string, fs::path>& headers) {
    const std::string name = command.substr(0, command.find(':'));
    for (const std::string& candidate : {name, "T" + name})
        if (headers.contains(candidate))
            return candidate;
    return std::nullopt;
}

void place(Row& row, const std::string& command, bool handler,
           const std::map<std::string, fs::path>& headers) {
    row.command = command;
    if (const auto formClass = command.empty() ? std::nullopt : formClassOf(command, headers)) {
        row.formClass = *formClass;
        fs::path file = headers.at(*formClass);
        if (fs::exists(kSource / fs::path(file).replace_extension(".cpp")))
            file.replace_extension(".cpp");
        row.file = file.generic_string();
    } else if (handler) {
        row.formClass = "TFolap1";
        row.file = "core/Folap.cpp";
    }
}

// One row per menu item that opens something (or nothing yet), the toolbar buttons beside
// the first item of their command, a button without such an item on a row of its own.
std::vector<Row> rowsOfTables() {
    const auto headers = formHeaders();
    std::vector<Row> rows;
    std::vector<std::string> path(3);
    const auto menu = TFolap1::MenuTable();
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const TFolap1::MenuLine& line = menu[i];
        path[static_cast<std::size_t>(line.level)] =
            shown(line.caption) + (line.visible ? "" : " (hidden)");
        if (i + 1 < menu.size() && menu[i + 1].level > line.level)
            continue; // a menu of items
        Row row;
        for (int level = 0; level <= line.level; ++level)
            row.menu += (level ? " › " : "") + path[static_cast<std::size_t>(level)];
        place(row, line.command, line.handler != nullptr, headers);
        rows.push_back(row);
    }
    for (const TFolap1::ButtonLine& button : TFolap1::ToolBarTable()) {
        if (!button.hint)
            continue;
        const std::string command = button.command;
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return !command.empty() && r.command == command;
        });
        if (it == rows.end()) {
            Row row;
            place(row, command, button.handler != nullptr, headers);
            it = rows.insert(rows.end(), row);
        }
        it->button += (it->button.empty() ? "" : ", ") + std::string(button.hint);
    }
    return rows;
}

std::string code(const std::string& text) {
    return text.empty() ? "" : "`" + text + "`";
}

std::string mapOfTables() {
    std::string out =
        "# The main window's commands\n\n"
        "Every menu item and toolbar button of the main window, with the command it runs and\n"
        "the form class that command opens (and the file that holds it). An item without a\n"
        "command runs a handler of the main window itself (`TFolap1`, `core/Folap.cpp`), or\n"
        "nothing. A subsystem installs the opener of each of its commands in its\n"
        "`commands.cpp`.\n\n"
        "Made from the window's own tables (`kMenu` and `kToolBar` in `core/Folap.cpp`) by\n"
        "the test `CommandMap.*`, which fails when this file is not the one the tables make;\n"
        "write it anew with\n"
        "`FARM_WRITE_COMMAND_MAP=1 build/tests/farm_tests --gtest_filter='CommandMap.*'`.\n\n"
        "| Menu | Toolbar button | Command | Form class | File |\n"
        "| --- | --- | --- | --- | --- |\n";
    for (const Row& r : rowsOfTables())
        out += "| " + r.menu + " | " + r.button + " | " + code(r.command) + " | " +
               code(r.formClass) + " | " + code(r.file) + " |\n";
    return out;
}

TEST(CommandMap, EveryCommandOfTheMainWindowHasItsLine) {
    const std::string map = readFile(kMap);
    for (const Row& row : rowsOfTables()) {
        EXPECT_FALSE(!row.command.empty() && row.formClass.empty())
            << "no form class found for the command " << row.command;
        if (!row.command.empty()) {
            EXPECT_NE(map.find("| `" + row.command + "` | `" + row.formClass + "` |"),
                      std::string::npos)
                << "docs/commands.md has no line for the command " << row.command;
        }
    }
}

TEST(CommandMap, TheMapIsTheOneTheTablesMake) {
    const std::string made = mapOfTables();
    if (std::getenv("FARM_WRITE_COMMAND_MAP")) {
        fs::create_directories(kMap.parent_path());
        std::ofstream(kMap, std::ios::binary) << made;
    }
    EXPECT_EQ(readFile(kMap), made)
        << "docs/commands.md is out of date: write it anew with FARM_WRITE_COMMAND_MAP=1";
}

} // namespace
