/*
 * Puts a page's positioned texts into reading order for tests and the text exports: PageRows keys
 * each non-empty item by its top rounded to hundredths of a millimetre, sorts by that key and then
 * by x, and starts a new row wherever the key changes. PageLines joins each row with " | ", and
 * DocumentLines appends every page's lines with no separator between pages.
 */
#include "platform/report/document.h"

#include <algorithm>
#include <cmath>

namespace report {

std::vector<std::vector<const TextItem*>> PageRows(const Page& page) {
    std::vector<const TextItem*> items;
    for (const TextItem& item : page.texts)
        if (!item.text.empty())
            items.push_back(&item);
    // Tops of 12.004 and 12.001 both give 1200 and share a row, while 12.006 gives 1201 and starts
    // the next one.
    auto rowOf = [](const TextItem* item) { return std::lround(item->y * 100); };
    std::stable_sort(items.begin(), items.end(), [&](const TextItem* a, const TextItem* b) {
        return rowOf(a) != rowOf(b) ? rowOf(a) < rowOf(b) : a->x < b->x;
    });
    std::vector<std::vector<const TextItem*>> rows;
    for (const TextItem* item : items) {
        if (rows.empty() || rowOf(rows.back().front()) != rowOf(item))
            rows.emplace_back();
        rows.back().push_back(item);
    }
    return rows;
}

std::vector<std::string> PageLines(const Page& page) {
    std::vector<std::string> lines;
    for (const auto& row : PageRows(page)) {
        std::string line = row.front()->text;
        for (std::size_t i = 1; i < row.size(); ++i)
            line += " | " + row[i]->text;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> DocumentLines(const Document& document) {
    std::vector<std::string> lines;
    for (const Page& page : document.pages) {
        std::vector<std::string> pageLines = PageLines(page);
        lines.insert(lines.end(), pageLines.begin(), pageLines.end());
    }
    return lines;
}

} // namespace report
