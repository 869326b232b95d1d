/*
 * Shows a field's crop-rotation chain as a picture. The user picks a field from the list, and
 * Lekérés builds a chart that walks back through its predecessors, using PredecessorsOf to read
 * one field's links from Szparcellak at a time. Each charted field other than the chosen one is
 * then looked up by code to get its sector and year. The layout's places are form coordinates, so
 * they are shifted up by kChartTop onto an image in a scroll area that fills the form below the
 * list. Texts collects each drawn text together with its form position.
 */
#include "Probavforgoh.h"

#include "platform/ui/form_helpers.h"

#include <QScrollArea>
#include <algorithm>

TProbaVForgo* ProbaVForgo = nullptr;

namespace {
// Where the chart's area begins on the form; the layout's places are form coordinates.
constexpr int kChartTop = 150;
} // namespace

TProbaVForgo::TProbaVForgo(db::Session& session) : session_(session) {
    SetCaption("Vetésforgók megjelenítése grafikusan");
    SetClientSize(900, 640);
    SetWindowState(ui::wsMaximized);

    // Table1 maps a field's Parckod to its predecessors' codes (Szparckod). Table2 finds any field
    // by code, active or not. Table3 is the list the user picks from: active fields by default,
    // ordered by year and serial.
    Table1.SetTableName("Szparcellak.db");
    Table1.SetIndexName("ParckodInd");
    Table2.SetTableName("parcellak.db");
    Table2.SetIndexName("parckodind");
    Table3.SetTableName("parcellak.db");
    Table3.SetFilter("Aktiv = 'A'");
    Table3.SetFiltered(true);
    Table3.SetIndexFieldNames("Evj;Parcsor");

    Label1 = ui::Make<ui::TLabel>(this, {8, 4, 300, 20}, "Parcella vetésforgók");
    Label1->SetBold(true);
    DBGrid1 = ui::ListGrid(this, {8, 26, 620, 118}, &DataSource3,
                           {{"Evj", "G. év", 50},
                            {"Parcsor", "S.Sz.", 45},
                            {"Agazat", "Ágazat", 150},
                            {"Ter", "Terület", 80},
                            {"Hazmeg", "Hazi megnevezés", 150},
                            {"Masod", "Másodvetés", 80}});
    Button1 = ui::Make<ui::TButton>(this, {640, 26, 90, 27}, "Lekérés");
    Button2 = ui::Make<ui::TButton>(this, {640, 60, 90, 27}, "Bezárás");
    CheckBox1 = ui::Make<ui::TCheckBox>(this, {640, 96, 140, 20}, "Aklív parcellák");
    CheckBox1->SetChecked(true);
    SetTabOrder({DBGrid1, Button1, Button2, CheckBox1});
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    Image2 = new ui::TImage(nullptr);
    ScrollBox1->setWidget(Image2);
    // Called directly once because OnResize is wired only afterwards, so the scroll area is placed
    // before any resize event arrives.
    FormResize(this);
    OnResize = Handler(&TProbaVForgo::FormResize);

    OnActivate = Handler(&TProbaVForgo::FormActivate);
    OnClose = Handler(&TProbaVForgo::FormClose);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    Button1->OnClick = Handler(&TProbaVForgo::Button1Click);
    Button2->OnClick = Handler(&TProbaVForgo::Button2Click);
    CheckBox1->OnClick = Handler(&TProbaVForgo::CheckBox1Click);
}

void TProbaVForgo::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Table3});
}

void TProbaVForgo::FormClose(TObject*, TCloseAction&) {}

void TProbaVForgo::FormResize(TObject*) {
    // Takes the full width and the height left below kChartTop; on a form shorter than 150 pixels
    // the height is clamped to 0.
    ScrollBox1->setGeometry(0, kChartTop, width(), std::max(0, height() - kChartTop));
}

void TProbaVForgo::CheckBox1Click(TObject*) {
    // Unticked, the filter is off and inactive fields are listed too; the picture is not redrawn
    // until Lekérés.
    Table3.SetFiltered(CheckBox1->Checked());
}

std::vector<std::string> TProbaVForgo::PredecessorsOf(const std::string& code) {
    std::vector<std::string> codes;
    // No Szparcellak row for the code means no predecessors, so the chain ends at this field.
    if (!Table1.FindKey({db::Value(code)}))
        return codes;
    // Starting from the row FindKey lands on, rows are read while Parckod still equals the code.
    // This relies on the ParckodInd order keeping a field's predecessor rows together.
    for (; !Table1.Eof() && Table1.FieldByName("Parckod").AsString() == code; Table1.Next())
        codes.push_back(Table1.FieldByName("Szparckod").AsString());
    return codes;
}

void TProbaVForgo::DrawText(ui::TCanvas& canvas, reg::ChartPoint at, const std::string& text) {
    // Drawn at image coordinates (form y minus kChartTop) but recorded in Texts at form
    // coordinates.
    canvas.TextOut(at.x, at.y - kChartTop, text);
    Texts.push_back({at.x, at.y, text});
}

void TProbaVForgo::DrawField(ui::TCanvas& canvas, const reg::ChartField& field,
                             const std::string& crop, int year) {
    DrawText(canvas, reg::CropTextPlace(field.generation, field.position), crop);
    DrawText(canvas, reg::YearTextPlace(field.generation, field.position),
             std::to_string(year) + ".");
}

// Draws the chain of the field under the list's cursor on a white ground below the list,
// as large as the chain needs. A predecessor missing from the fields is drawn without
// texts.
void TProbaVForgo::Button1Click(TObject*) {
    Texts.clear();
    Chart = {};
    if (Table3.Active() && !Table3.IsEmpty())
        Chart = reg::BuildRotationChart(Table3.FieldByName("Parckod").AsString(),
                                        [this](const std::string& c) { return PredecessorsOf(c); });
    int right = 0;
    int bottom = 0;
    for (const reg::ChartField& field : Chart.fields) {
        right = std::max(right, reg::LineEnd(field.generation, field.position).x);
        bottom = std::max(bottom, reg::YearTextPlace(field.generation, field.position).y);
    }
    // The picture is at least the viewport's size. Otherwise it reaches 150 pixels past the
    // rightmost line end and 40 below the lowest year text, minus kChartTop: a lowest year text at
    // y 500 gives a height of 390.
    QImage picture(std::max(ScrollBox1->viewport()->width(), right + 150),
                   std::max(ScrollBox1->viewport()->height(), bottom + 40 - kChartTop),
                   QImage::Format_ARGB32);
    picture.fill(Qt::white);
    ui::TCanvas canvas(picture);
    canvas.SetPenColor(Qt::black);
    for (const reg::ChartLine& line : Chart.lines) {
        const reg::ChartPoint from = reg::LineStart(line.fromGeneration, line.fromPosition);
        const reg::ChartPoint to = reg::LineEnd(line.toGeneration, line.toPosition);
        canvas.MoveTo(from.x, from.y - kChartTop);
        canvas.LineTo(to.x, to.y - kChartTop);
    }
    for (const reg::ChartField& field : Chart.fields) {
        // Generation 0 is the field under the list's cursor, so its texts come from Table3's
        // current row. A predecessor is found in Table2 by code; when FindKey fails, only its
        // lines are drawn.
        if (field.generation == 0) {
            DrawField(canvas, field, Table3.FieldByName("Agazat").AsString(),
                      Table3.FieldByName("Evj").AsInteger());
        } else if (Table2.FindKey({db::Value(field.code)})) {
            DrawField(canvas, field, Table2.FieldByName("Agazat").AsString(),
                      Table2.FieldByName("Evj").AsInteger());
        }
    }
    Image2->SetPicture(picture);
    Image2->setFixedSize(picture.size());
}

void TProbaVForgo::Button2Click(TObject*) {
    Close();
}
