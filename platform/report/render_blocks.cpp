// Blocks of texts, rules and frames: the title, the summary and the page footer.

#include "platform/report/renderer.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cctype>

namespace report::rendering {

// Places a text of a block at y (or only measures it), on the row begun at rowTop
// when it is a sameline text; moves y below it.
void Renderer::placeBlockText(const TextLine& t, const OpenFrame* frame, double& y, double& rowTop,
                              bool draw) {
    const double size = fontSize(t.style.size);
    // Inside a frame a text without x keeps the frame's padding from its sides.
    const bool inset = frame && !t.x;
    const double x = (inset ? frame->x + frame->padding : left_) + t.x.value_or(0);
    const double end = frame ? frame->x + frame->width - (inset ? frame->padding : 0) : right_;
    const double width = t.width.value_or(end - x);
    // A text is measured with its fields only when it wraps.
    std::string text;
    if (draw || t.wrap)
        text = expand(t.text, nullptr, t.line);
    const std::vector<std::string> lines = linesOf(text, t.wrap, width, size, t.style.bold);
    const double h = LinesHeight(lines.size(), size);
    double top = y;
    if (t.sameLine) {
        top = rowTop;
        y = std::max(y, rowTop + h);
    } else {
        rowTop = y;
        y += h;
    }
    if (draw)
        for (std::size_t i = 0; i < lines.size(); ++i)
            addText(x, top + static_cast<double>(i) * LineStep(size), width, RowHeight(size),
                    lines[i], t.style, size);
}

// Places a block with its top at y (or only measures it); returns the y below it.
double Renderer::placeBlock(const Block& block, double y, bool draw) {
    double rowTop = y;
    std::optional<OpenFrame> frame;
    for (const BlockItem& item : block.items) {
        switch (item.kind) {
        case BlockItem::Kind::Text:
            placeBlockText(item.text, frame ? &*frame : nullptr, y, rowTop, draw);
            break;
        case BlockItem::Kind::Space:
            y += item.amount;
            break;
        case BlockItem::Kind::Rule:
            if (draw) {
                const double x = left_ + item.x.value_or(0);
                const double width = item.width.value_or(right_ - x);
                addLine(x, y + 0.5, x + width, y + 0.5, item.amount);
            }
            y += 1;
            break;
        case BlockItem::Kind::FrameBegin: {
            const double x = left_ + item.x.value_or(0);
            frame = OpenFrame{y, x, item.width.value_or(right_ - x), item.amount, item.padding};
            y += item.padding;
            rowTop = y;
            break;
        }
        case BlockItem::Kind::FrameEnd:
            if (frame) {
                y += frame->padding;
                if (draw)
                    addBox(frame->x, frame->top, frame->width, y - frame->top, frame->thickness);
                frame.reset();
            }
            rowTop = y;
            break;
        }
    }
    return y;
}

namespace {

bool NumbersPages(const TextLine& t) {
    return std::any_of(t.text.pieces.begin(), t.text.pieces.end(), [](const Piece& piece) {
        return piece.kind == Piece::Kind::Page || piece.kind == Piece::Kind::Pages;
    });
}

// The rows of texts of the blocks, page numbers left out.
std::vector<std::vector<const TextLine*>> TextRows(std::initializer_list<const Block*> blocks) {
    std::vector<std::vector<const TextLine*>> rows;
    for (const Block* block : blocks)
        for (const BlockItem& item : block->items) {
            if (item.kind != BlockItem::Kind::Text)
                continue;
            if (!item.text.sameLine || rows.empty())
                rows.emplace_back();
            if (!NumbersPages(item.text))
                rows.back().push_back(&item.text);
        }
    return rows;
}

} // namespace

// The report's own title, as printed: the title row's texts with their fields filled in.
std::string Renderer::reportTitle() {
    std::string title;
    for (const TextLine* t : TitleRow(layout_)) {
        const std::string text(sys::trim(expand(t->text, nullptr, t->line)));
        if (!text.empty())
            title += (title.empty() ? "" : " ") + text;
    }
    return title.empty() ? layout_.file.stem().string() : title;
}

} // namespace report::rendering

namespace report {

std::vector<const TextLine*> TitleRow(const Layout& layout) {
    const auto size = [&](const TextLine* t) {
        return t->style.size > 0 ? t->style.size : layout.page.fontSize;
    };
    const std::vector<std::vector<const TextLine*>> rows =
        rendering::TextRows({&layout.title, &layout.pageHeader});
    const std::vector<const TextLine*>* largest = nullptr;
    double largestSize = 0;
    for (const auto& row : rows)
        for (const TextLine* t : row)
            if (size(t) > largestSize) {
                largestSize = size(t);
                largest = &row;
            }
    return largest ? *largest : std::vector<const TextLine*>{};
}

std::string LayoutTitle(const Layout& layout) {
    std::string title;
    const auto add = [&](char c) { // runs of spaces, where a field stood, as one
        if (c != ' ' || (!title.empty() && title.back() != ' '))
            title += c;
    };
    for (const TextLine* t : TitleRow(layout)) {
        for (const Piece& piece : t->text.pieces) {
            if (piece.kind != Piece::Kind::Literal) {
                add(' ');
                continue;
            }
            for (const char c : piece.text)
                add(c);
        }
        add(' ');
    }
    const std::string_view trimmed = sys::trim(title);
    const bool letters = std::any_of(trimmed.begin(), trimmed.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || std::isalpha(static_cast<unsigned char>(c));
    });
    return letters ? std::string(trimmed) : layout.file.stem().string();
}

} // namespace report
