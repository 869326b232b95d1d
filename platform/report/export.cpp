// The preview's other renderers (plain text, editable document) and the safe writing of
// every file a report is saved to.

#include "platform/report/error.h"
#include "platform/report/output.h"
#include "platform/report/save_file.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace report {

namespace {

// The left edge of the leftmost text of the document.
double leftmost(const Document& document) {
    // Starts from the sheet width, so a document with no texts gives that width; the minimum spans
    // every page, so all pages share one column origin.
    double left = document.width;
    for (const Page& page : document.pages)
        for (const TextItem& item : page.texts)
            left = std::min(left, item.x);
    return left;
}

// Millimetres of one character of the plain text (the width of a letter of 9 points).
constexpr double kCharMm = 1.9;

int column(double mm) {
    // Negative offsets clamp to column 0; for example, 19 mm gives 10 and 20 mm gives 10.53, which
    // rounds to 11.
    return static_cast<int>(std::lround(std::max(0.0, mm) / kCharMm));
}

QString rowText(const std::vector<const TextItem*>& row, double left) {
    QString line;
    for (const TextItem* item : row) {
        const QString text = QString::fromStdString(item->text);
        const int length = static_cast<int>(text.size());
        // For a right-aligned item, the text ends at the column of its right edge: x 50, width 20,
        // left 10 and "123" give column(60) = 32 and start 29. A centred item is placed by its
        // middle.
        int at = item->align == Align::Right ? column(item->x + item->width - left) - length
                 : item->align == Align::Center
                     ? column(item->x + item->width / 2 - left) - length / 2
                     : column(item->x - left);
        const int after = line.isEmpty() ? 0 : static_cast<int>(line.size()) + 1;
        // Each later item starts at least one space after the text so far, so overlapping items
        // stay apart; a negative start for the first item becomes column 0.
        at = std::max(at, after);
        line += QString(at - line.size(), ' ') + text;
    }
    return line;
}

} // namespace

// QSaveFile writes to a temporary file and replaces the target only on commit. When `write`
// answers false, the writing is dropped and false is returned without an error; a failed open or
// commit throws ReportError.
bool SaveFileThrough(const std::filesystem::path& file, const std::string& what,
                     const std::function<bool(QIODevice& out)>& write) {
    QSaveFile out(QString::fromStdString(file.string()));
    auto failed = [&] {
        // Cancelling before the throw discards the temporary file and leaves any existing file
        // untouched.
        out.cancelWriting();
        throw ReportError(what + " nem írható:\n\"" + file.string() +
                          "\"\nLehet, hogy megtelt a lemez, vagy a mappába nem lehet írni. A "
                          "korábbi fájl, ha volt, változatlan maradt.");
    };
    if (!out.open(QIODevice::WriteOnly))
        failed();
    if (!write(out)) {
        out.cancelWriting();
        return false;
    }
    // A write that failed on the way (a full disk) makes the commit fail.
    if (!out.commit())
        failed();
    return true;
}

void SaveFileContents(const std::filesystem::path& file, const std::string& bytes,
                      const std::string& what) {
    SaveFileThrough(file, what, [&](QIODevice& out) {
        // The result of write is not checked here; a short write shows up as a failed commit.
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return true;
    });
}

std::string DocumentText(const Document& document) {
    const double left = leftmost(document);
    QString text;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        if (p > 0)
            text += '\f';
        // -1 means no row yet on this page, so a page never begins with an empty line.
        double lastBottom = -1;
        const Page page = document.pages[p];
        for (const auto& row : PageRows(page)) {
            // A gap of more than half a line between rows is kept as an empty line.
            const TextItem& first = *row.front();
            // Only the row's leftmost item is measured: with a previous bottom of 24, y 30 and
            // height 4, the gap of 6 exceeds 2 and adds an empty line.
            if (lastBottom >= 0 && first.y - lastBottom > first.height * 0.5)
                text += '\n';
            text += rowText(row, left) + '\n';
            lastBottom = first.y + first.height;
        }
    }
    // toStdString gives UTF-8.
    return text.toStdString();
}

void WriteTextFile(const Document& document, const std::filesystem::path& file) {
    SaveFileContents(file, DocumentText(document), "A szövegfájl");
}

void WriteOdf(const Document& document, const std::filesystem::path& file) {
    // The document's units are pixels of 96 per inch (the ODF writer turns them into
    // points at that rate).
    constexpr double pixelsPerMm = 96.0 / 25.4;
    const double left = leftmost(document);
    QTextDocument text;
    QTextCursor cursor(&text);
    bool firstBlock = true;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        bool firstOfPage = true;
        const Page page = document.pages[p];
        for (const auto& row : PageRows(page)) {
            QTextBlockFormat block;
            QList<QTextOption::Tab> tabs;
            std::vector<bool> tabbed;
            double reached = -1;
            for (const TextItem* item : row) {
                // The anchor depends on alignment: the right edge, the middle or the left edge.
                const double at = item->align == Align::Right    ? item->x + item->width
                                  : item->align == Align::Center ? item->x + item->width / 2
                                                                 : item->x;
                // A tab stop is set only when the anchor lies more than 0.5 mm right of the margin
                // and of the previous stop; an untabbed item follows the previous one after a
                // space, or starts the paragraph directly.
                const bool tab = at - left > 0.5 && at > reached + 0.5;
                tabbed.push_back(tab);
                if (tab) {
                    const QTextOption::TabType type =
                        item->align == Align::Right    ? QTextOption::RightTab
                        : item->align == Align::Center ? QTextOption::CenterTab
                                                       : QTextOption::LeftTab;
                    // For example, 50 mm from the margin becomes 50 × 96 / 25.4 ≈ 189 units.
                    tabs.push_back(QTextOption::Tab((at - left) * pixelsPerMm, type));
                    reached = at;
                }
            }
            block.setTabPositions(tabs);
            if (firstOfPage && p > 0)
                block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // A new QTextDocument already holds one empty block; formatting it avoids an empty
            // first paragraph.
            if (firstBlock)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block);
            firstBlock = false;
            firstOfPage = false;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const TextItem& item = *row[i];
                QTextCharFormat format;
                format.setFontFamilies({QStringLiteral("DejaVu Sans")});
                format.setFontPointSize(item.fontSize);
                format.setFontWeight(item.bold ? QFont::Bold : QFont::Normal);
                if (tabbed[i])
                    cursor.insertText(QStringLiteral("\t"), format);
                else if (i > 0)
                    cursor.insertText(QStringLiteral(" "), format);
                cursor.insertText(QString::fromStdString(item.text), format);
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    // The ODF is built in memory first, so a failed conversion throws before the target file is
    // touched.
    if (!writer.write(&text))
        throw ReportError("A szerkeszthető dokumentum nem készíthető el:\n\"" + file.string() +
                          "\"");
    SaveFileContents(file, bytes.toStdString(), "A dokumentum");
}

void SaveDocumentAs(const Document& document, const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Lowercasing makes ".TXT" choose plain text; a file with no extension becomes PDF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".txt")
        WriteTextFile(document, file);
    else if (extension == ".odt")
        WriteOdf(document, file);
    else
        WritePdf(document, file);
}

} // namespace report
