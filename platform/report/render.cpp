// The page layout of a report: blocks of texts and frames, bands of rows read from the
// connections with their headings, rules, groups and totals, page breaks with repeated
// headings, page totals and carried totals, and page numbers.

#include "platform/report/render.h"

#include "platform/report/renderer.h"
#include "platform/sys/datetime.h"
#include "platform/sys/text.h"

#include <algorithm>

namespace report::rendering {

Renderer::Renderer(Document& into, const Layout& layout, const ConnectionLookup& find,
                   ProgressReporter* progress, std::string formName)
    : layout_(layout), find_(find), progress_(progress), formName_(std::move(formName)),
      today_(sys::dateToText(sys::today())), doc_(into) {
    const PageSetup& p = layout.page;
    doc_.pages.clear();
    const bool a3 = p.paper == "A3";
    const double shortSide = a3 ? 297 : 210;
    const double longSide = a3 ? 420 : 297;
    doc_.paper = p.paper;
    doc_.landscape = p.landscape;
    doc_.width = p.landscape ? longSide : shortSide;
    doc_.height = p.landscape ? shortSide : longSide;
    doc_.name = layout.file.filename().string();
    left_ = p.margins[0];
    right_ = std::max(left_ + 10, doc_.width - p.margins[2]);
    top_ = p.margins[1];
    footerTop_ = doc_.height - p.margins[3] - placeBlock(layout.pageFooter, 0, false);
    bottom_ = std::max(top_ + 10, footerTop_);
    for (const Band& master : layout.bands)
        for (const Band& band : layout.bands)
            if (!band.master.empty() && sys::equalsNoCase(band.master, master.name))
                details_[&master].push_back(&band);
}

void Renderer::run() {
    struct Readings {
        Renderer& r;
        ~Readings() { r.endLaterReadings(); }
    } readings{*this};
    startPage();
    y_ = placeBlock(layout_.title, y_, true);
    doc_.title = reportTitle();
    for (const Band& band : layout_.bands)
        if (band.master.empty())
            runBand(band, std::nullopt);
    if (!layout_.summary.empty()) {
        ensureRoom(placeBlock(layout_.summary, 0, false));
        y_ = placeBlock(layout_.summary, y_, true);
    }
    finishPage();
    doc_.pages.fillPageCount();
}

// Adds a one-line text; a text wider than its box is cut with the cut mark, a number
// is set smaller instead: a cut number would read as another value.
void Renderer::addText(double x, double y, double width, double height, const std::string& text,
                       const TextStyle& style, double size, bool number) {
    if (text.empty() || width <= 0)
        return;
    if (number)
        size = FittingSize(text, width, size, style.bold);
    TextItem item;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.text = FitText(text, width, size, style.bold);
    item.fontSize = size;
    item.bold = style.bold;
    item.align = style.align;
    if (!item.text.empty())
        page().texts.push_back(std::move(item));
}

void Renderer::addBox(double x, double y, double width, double height, double lineWidth) {
    addLine(x, y, x + width, y, lineWidth);
    addLine(x, y + height, x + width, y + height, lineWidth);
    addLine(x, y, x, y + height, lineWidth);
    addLine(x + width, y, x + width, y + height, lineWidth);
}

} // namespace report::rendering

namespace report {

void RenderReport(Document& into, const Layout& layout, const ConnectionLookup& find,
                  ProgressReporter* progress, const std::string& formName) {
    rendering::Renderer renderer(into, layout, find, progress, formName);
    try {
        renderer.run();
    } catch (const ReportCancelled&) {
        into.pages.resize(renderer.finishedPages());
        throw;
    }
}

Document RenderReport(const Layout& layout, const ConnectionLookup& find,
                      ProgressReporter* progress, const std::string& formName) {
    Document document;
    RenderReport(document, layout, find, progress, formName);
    return document;
}

} // namespace report
