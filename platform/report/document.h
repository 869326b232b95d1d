#pragma once
// The pages of a finished report: positioned texts and lines in millimetres from the top
// left corner of the sheet. The preview, the printer and the PDF writer paint the same
// pages; tests read their texts.

#include "platform/report/pages.h"

#include <string>
#include <vector>

namespace report {

struct Document {
    std::string name;   // the project file's name
    std::string title;  // the report's own title, as printed: for windows, print jobs, PDF
    double width = 210; // the sheet, millimetres, as it lies (landscape: wider)
    double height = 297;
    bool landscape = false;
    std::string paper = "A4"; // "A4" or "A3"
    PageStore pages;
};

// The texts of a page row by row, rows top to bottom (tops closer than a hundredth of a
// millimetre are one row), each row left to right; empty texts left out.
std::vector<std::vector<const TextItem*>> PageRows(const Page& page);
// The texts of a page line by line: the items of one row joined by " | ".
std::vector<std::string> PageLines(const Page& page);
// Every page's lines, pages one after another.
std::vector<std::string> DocumentLines(const Document& document);

} // namespace report
