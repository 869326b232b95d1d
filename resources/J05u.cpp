/*
 * Lets the user keep the diesel invoice items of the J04 declaration in the szlatet.db table and
 * export them as an import file for the Abev program. The grid lists the items by performance
 * date, and two panels are laid over it: an entry panel for new or changed items and a service
 * panel for emptying the table and reading the usage text. New and modify put Table1 into insert
 * or edit mode and open the entry panel. Save validates the input, copies the unbound controls
 * into the record and posts it, while cancel discards it. The export reads every row into items,
 * builds the file bytes in memory, moves any existing file aside and then writes.
 */
#include "J05u.h"

#include "core/Isnuminth.h"
#include "platform/sys/codepage.h"
#include "platform/sys/file_copy.h"
#include "platform/sys/numbers.h"
#include "platform/ui/form_helpers.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TJ05* J05 = nullptr;

namespace {

// Builds a read-only help memo beside an entry row. Its tab stop is off, so Tab moves from one
// input straight to the next and skips the help text.
ui::TMemo* HelpText(QWidget* parent, int left, int top, int width, int height,
                    const std::string& text) {
    auto* memo = ui::Make<ui::TMemo>(parent, {left, top, width, height});
    memo->SetReadOnly(true);
    memo->SetText(text);
    memo->SetTabStop(false);
    return memo;
}

// Shown in the service panel's usage memo.
constexpr const char* kUsage =
    "Az új számla gombbal rögzítse a J04 bevallás gázolaj számláinak tételeit, a módosítás "
    "és törlés gombokkal javítsa őket. A számlatételek dátum szerinti rendezése a szoftver "
    "dolga, így az adatbevitel sorrendje lényegtelen. Az import fájl készítése gombbal "
    "mentse a tételeket az Abev program számára; a fájlnévnek adja meg az \".imp\" "
    "kiterjesztést. Egy már létező fájl a munkakönyvtárba kerül át a fájl nevével és "
    "\".imp\" kiterjesztéssel.";

// Where an existing file is moved before a new one takes its name: its bare name with
// ".imp", in the working directory.
fs::path AsideName(const fs::path& chosen) {
    // stem() drops both the directory and the extension, so the result is a bare relative name
    // that resolves against the current working directory. For example, "/data/bev.txt" gives
    // "bev.imp".
    return fs::path(chosen.stem().string() + ".imp");
}

// True only when b exists and names the same file as a. The error_code overloads do not throw, so
// a failed check counts as not the same.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::exists(b, error) && fs::equivalent(a, b, error);
}

} // namespace

TJ05::TJ05(db::Session& session) : session_(session) {
    SetCaption("Gázolaj számlák tételei (J04 bevallás)");
    SetClientSize(760, 470);
    SetPosition(ui::poScreenCenter);

    // Sorting by Teljkelt with Id as the tie-break puts the grid in date order whatever order the
    // items were typed in; items with the same date stay in Id order.
    Table1.SetTableName("szlatet.db");
    Table1.SetIndexFieldNames("Teljkelt;Id");

    DBGrid1 = ui::ListGrid(this, {8, 8, 620, 454}, &DataSource1,
                           {{"Adosz", "Adószám", 80},
                            {"Szlatip", "Típus", 45},
                            {"Fajtakod", "Fajta kód", 65},
                            {"Szlaszam", "Számla sorszáma", 130},
                            {"Teljkelt", "Teljesítés kelte", 100},
                            {"Gmenny", "Liter", 80},
                            {"Vegossz", "Végösszeg", 90}});

    Button4 = ui::Make<ui::TButton>(this, {636, 8, 116, 27}, "új számla");
    Button2 = ui::Make<ui::TButton>(this, {636, 42, 116, 27}, "módisítás");
    Button3 = ui::Make<ui::TButton>(this, {636, 76, 116, 27}, "törlés");
    Button8 = ui::Make<ui::TButton>(this, {636, 110, 116, 27}, "szervíz");
    Button6 = new ui::TButton(this, "Import Fájl Készítése\nAbev Programhoz\nJ04 bevalláshoz");
    Button6->SetBounds(628, 400, 130, 62); // wider than the others: its lines are longer

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 8, 620, 330}, "Új számla rögzítése.");
    // After each Add, rows.Top() places the matching help memo 2 pixels above the top of the row
    // it sits beside.
    ui::CaptionColumn rows(GroupBox1, {12, 150, 170, 24, 40});
    ComboBox3 = rows.Add<ui::TComboBox>("Kibocsájtó adószáma:", 130);
    Memo1 = HelpText(GroupBox1, 310, rows.Top() - 2, 300, 34,
                     "Az adószám első nyolc számjegye (a cég típusa és a megyekód nélkül).");
    ComboBox1 = rows.Add<ui::TComboBox>("Számla típusa:", 130);
    ComboBox1->Items().Add("G");
    ComboBox1->Items().Add("B");
    ComboBox1->Items().Add("Z");
    // Item 0 is preselected, so the first new entry starts as type G.
    ComboBox1->SetItemIndex(0);
    Memo2 = HelpText(GroupBox1, 310, rows.Top() - 2, 300, 34,
                     "G: Gázolaj számla, B: Bérmunka számla, Z: Záradékolt gázolaj részszámla");
    ComboBox2 = rows.Add<ui::TComboBox>("Fajta kód:", 130);
    for (const char* code : {"523", "602", "660", "664", "666"})
        ComboBox2->Items().Add(code);
    ComboBox2->SetItemIndex(0);
    Memo3 = HelpText(GroupBox1, 310, rows.Top() - 2, 300, 34,
                     "523: 85 Ft/l, 602: 90 Ft/l, 660: 88.90 Ft/l, 664: 93 Ft/l, 666: 96.90 Ft/l");
    ComboBox4 = rows.Add<ui::TComboBox>("Számla sorszáma:", 130);
    Memo4 = HelpText(GroupBox1, 310, rows.Top() - 2, 300, 34,
                     "A számla sorszáma, ahogy a számlán áll.");
    DateTimePicker1 = rows.Add<ui::TDateTimePicker>("Teljesítés kelte:", 130);
    Memo5 = HelpText(GroupBox1, 310, rows.Top() - 2, 300, 34, "A számla teljesítésének dátuma.");
    // The two edits are bound to DataSource1 and write Gmenny and Vegossz straight into the
    // current record. The combos and the date picker are unbound, and Button5Click copies them in.
    DBEdit1 = rows.Add<ui::TDBEdit>("Gázolaj mennyisége:", 130);
    DBEdit1->SetDataSource(&DataSource1);
    DBEdit1->SetDataField("Gmenny");
    Memo6 =
        HelpText(GroupBox1, 310, rows.Top() - 2, 300, 34, "Liter, két tizedesjegyig (pl. 125,50).");
    DBEdit2 = rows.Add<ui::TDBEdit>("Számla végösszege:", 130);
    DBEdit2->SetDataSource(&DataSource1);
    DBEdit2->SetDataField("Vegossz");
    Memo7 = HelpText(GroupBox1, 310, rows.Top() - 2, 300, 34,
                     "A számla végösszege forintban, egész szám.");
    Button5 = ui::Make<ui::TButton>(GroupBox1, {170, 296, 85, 27}, "rögzítés");
    Button1 = ui::Make<ui::TButton>(GroupBox1, {265, 296, 85, 27}, "mégsem");
    // Stays hidden until Button4 or Button2 opens it through ShowEntryPanel.
    GroupBox1->SetVisible(false);
    ui::EditBoxOverList(GroupBox1);

    GroupBox2 = ui::Make<ui::TGroupBox>(this, {8, 8, 620, 330}, "Szervíz");
    Memo8 = HelpText(GroupBox2, 12, 24, 440, 50,
                     "Figyelem! A tábla ürítése minden eddig rögzített számlatételt töröl, "
                     "kérdés nélkül.");
    Button7 = ui::Make<ui::TButton>(GroupBox2, {470, 24, 136, 27}, "tábla ürítése");
    Memo9 = HelpText(GroupBox2, 12, 84, 440, 234, kUsage);
    Memo9->SetWordWrap(true);
    Button10 = ui::Make<ui::TButton>(GroupBox2, {470, 84, 136, 27}, "használati leírás");
    Button9 = ui::Make<ui::TButton>(GroupBox2, {470, 291, 136, 27}, "szervíz bezárása");
    GroupBox2->SetVisible(false);

    // Matches the unbound controls with the szlatet fields that Button5Click later copies them
    // into.
    ui::FitToFields(session, "szlatet",
                    {{ComboBox1, "Szlatip"},
                     {ComboBox2, "Fajtakod"},
                     {ComboBox3, "Adosz"},
                     {ComboBox4, "Szlaszam"},
                     {DateTimePicker1, "Teljkelt"}});
    SetTabOrder({DBGrid1, Button4, Button2, Button3, Button8, Button6, ComboBox3, ComboBox1,
                 ComboBox2, ComboBox4, DateTimePicker1, DBEdit1, DBEdit2, Button5, Button1, Button7,
                 Button10, Button9});

    SaveDialog1.Title = "Import fájl mentése";
    SaveDialog1.Filter = "Import fájlok (*.imp);;Minden fájl (*)";
    SaveDialog1.DefaultExt = "imp";

    OnShow = Handler(&TJ05::FormShow);
    ui::CloseOnEscape(this); // it has no button that closes it
    Button1->OnClick = Handler(&TJ05::Button1Click);
    Button2->OnClick = Handler(&TJ05::Button2Click);
    Button3->OnClick = Handler(&TJ05::Button3Click);
    Button4->OnClick = Handler(&TJ05::Button4Click);
    Button5->OnClick = Handler(&TJ05::Button5Click);
    Button6->OnClick = Handler(&TJ05::Button6Click);
    Button7->OnClick = Handler(&TJ05::Button7Click);
    Button8->OnClick = Handler(&TJ05::Button8Click);
    Button9->OnClick = Handler(&TJ05::Button9Click);
}

// Fills a combo's drop-down with every distinct value already stored in the field, in sorted
// order, so a tax number or invoice number used before can be picked again. The field name is
// concatenated into the SQL, and it is only ever called with the two fixed names below.
void TJ05::FillList(const std::string& field, ui::TComboBox* box) {
    Query1.SQL().Clear();
    Query1.SQL().Add("SELECT DISTINCT " + field);
    Query1.SQL().Add("FROM szlatet.db");
    Query1.SQL().Add("ORDER BY " + field);
    Query1.Open();
    const std::string typed = box->Text(); // the edited text stays
    box->Items().Clear();
    for (Query1.First(); !Query1.Eof(); Query1.Next())
        box->Items().Add(Query1.FieldByName(field).AsString());
    box->SetText(typed);
    Query1.Close();
}

void TJ05::FillTaxNumberList() {
    FillList("Adosz", ComboBox3);
}

void TJ05::FillInvoiceNumberList() {
    FillList("Szlaszam", ComboBox4);
}

std::string TJ05::FormatQuantity(const std::string& line) {
    return res::FormatQuantity(line);
}

void TJ05::FormShow(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1});
    // The lists are refilled on every show, so values saved earlier appear as choices.
    FillTaxNumberList();
    FillInvoiceNumberList();
}

// Puts the panel back at 8,8 with its size unchanged, raises it above the grid and focuses the tax
// number combo, which is the first input in the tab order.
void TJ05::ShowEntryPanel(const std::string& caption) {
    GroupBox1->SetBounds(8, 8, GroupBox1->Width(), GroupBox1->Height());
    GroupBox1->SetCaption(caption);
    GroupBox1->Show();
    GroupBox1->BringToFront();
    ComboBox3->SetFocus();
}

// The controls keep the previous entry, so a run of similar invoices needs only the
// changed parts typed.
void TJ05::Button4Click(TObject*) {
    ShowEntryPanel("Új számla rögzítése.");
    // Insert runs after the panel is shown. The unbound combos and the date picker keep their
    // text, while the bound edits follow the new record.
    Table1.Insert();
}

void TJ05::Button2Click(TObject*) {
    // With an empty table there is no row to modify, so the panel does not open.
    if (Table1.IsEmpty())
        return;
    ShowEntryPanel("Számla módosítása.");
    // The unbound controls are loaded from the current row before Edit; the bound edits already
    // show that row by themselves.
    ComboBox1->SetText(Table1.FieldByName("Szlatip").AsString());
    ComboBox2->SetText(Table1.FieldByName("Fajtakod").AsString());
    ComboBox3->SetText(Table1.FieldByName("Adosz").AsString());
    ComboBox4->SetText(Table1.FieldByName("Szlaszam").AsString());
    DateTimePicker1->SetDate(Table1.FieldByName("Teljkelt").AsDateTime());
    Table1.Edit();
}

// Neither the litres nor the total of an item is zero; both are negative on an invoice
// that corrects another. The litres have two decimals at most, the total none, the tax
// number is digits.
void TJ05::Button5Click(TObject*) {
    // Each numeric check gets the caption and the szlatet field its value goes to. If any check
    // fails, the method returns with the record still in insert or edit mode and the panel open,
    // so the user can correct the input and press save again.
    if (!NumericInt->IsValidFor(DBEdit1->Text(), "Gázolaj mennyisége", "szlatet", "Gmenny") ||
        !NumericInt->IsValidFor(DBEdit2->Text(), "Számla végösszege", "szlatet", "Vegossz") ||
        !ui::TypedValuesValid(*GroupBox1))
        return;
    const sys::DateTime performed = DateTimePicker1->Date(); // refuses a typed non-date first
    Table1.FieldByName("Szlatip").SetAsString(ComboBox1->Text());
    Table1.FieldByName("Fajtakod").SetAsString(ComboBox2->Text());
    Table1.FieldByName("Adosz").SetAsString(ComboBox3->Text());
    Table1.FieldByName("Szlaszam").SetAsString(ComboBox4->Text());
    Table1.FieldByName("Teljkelt").SetAsDateTime(performed);
    // The record is posted only after all five unbound values are set. The lists are then refilled
    // so a newly typed tax number or invoice number becomes a choice.
    Table1.Post();
    FillTaxNumberList();
    FillInvoiceNumberList();
    GroupBox1->Hide();
}

void TJ05::Button1Click(TObject*) {
    // Cancel also throws away what the bound edits wrote into the record.
    Table1.Cancel();
    GroupBox1->Hide();
}

void TJ05::Button3Click(TObject*) {
    // Deletes the current row without asking, and does nothing on an empty table.
    if (!Table1.IsEmpty())
        Table1.Delete();
}

void TJ05::Button8Click(TObject*) {
    // Opens the service panel in the same place as the entry panel.
    GroupBox2->SetBounds(8, 8, GroupBox2->Width(), GroupBox2->Height());
    GroupBox2->Show();
    GroupBox2->BringToFront();
}

void TJ05::Button9Click(TObject*) {
    GroupBox2->Hide();
}

void TJ05::Button7Click(TObject*) {
    // The table is emptied while it is closed and then reopened, so the grid shows the empty
    // table. Nothing asks for confirmation; Memo8 carries the warning.
    Table1.Close();
    Table1.EmptyTable();
    Table1.Open();
}

std::vector<res::DieselInvoiceItem> TJ05::ReadItems() {
    std::vector<res::DieselInvoiceItem> items;
    const db::ControlsHeld held(Table1); // the grid stays on its row
    // Walking from First follows the index, so the items come out in date-then-Id order.
    for (Table1.First(); !Table1.Eof(); Table1.Next()) {
        res::DieselInvoiceItem item;
        item.adosz = Table1.FieldByName("Adosz").AsString();
        item.szlaszam = Table1.FieldByName("Szlaszam").AsString();
        const db::TField& date = Table1.FieldByName("Teljkelt");
        // A null date is stored as 0. A null litre value or total leaves the item's own default in
        // place.
        item.teljkelt = date.IsNull() ? 0 : date.AsDateTime();
        const db::TField& litres = Table1.FieldByName("Gmenny");
        if (!litres.IsNull())
            item.gmenny = litres.AsFloat();
        const db::TField& total = Table1.FieldByName("Vegossz");
        if (!total.IsNull())
            item.vegossz = total.AsInteger();
        item.szlatip = Table1.FieldByName("Szlatip").AsString();
        item.fajtakod = Table1.FieldByName("Fajtakod").AsString();
        items.push_back(std::move(item));
    }
    return items;
}

// Writes the import file under the name chosen. The whole file is made in memory and
// written through a temporary name, so a failed write leaves no half-written file; an
// existing file of the chosen name is first moved aside under its bare name with ".imp"
// in the working directory, never over another file. Failures are reported.
void TJ05::Button6Click(TObject*) {
    // The session directory is used only while no initial directory has been set.
    if (SaveDialog1.InitialDir.empty())
        SaveDialog1.InitialDir = session_.directory().string();
    if (!SaveDialog1.Execute())
        return;
    const fs::path chosen = SaveDialog1.FileName;
    std::string bytes;
    try {
        // The bytes are built before any file is touched, so an encoding failure leaves an
        // existing file where it is.
        bytes = res::ImportFileBytes(ReadItems());
    } catch (const sys::EncodingError& error) {
        ui::MessageDlg("Az import fájl nem készült el:\n" + std::string(error.what()), ui::mtError,
                       ui::mbOK);
        return;
    }
    std::error_code ignored;
    const fs::path aside = AsideName(chosen);
    // The existing file is moved aside only when the aside name is not already that same file. For
    // example, if the user picks "j04.imp" in the working directory, the aside name is the chosen
    // file itself, so no rename happens and the write replaces the file. If a different file
    // already holds the aside name, the rename fails, a message is shown and nothing is written.
    if (fs::exists(chosen, ignored) && !SameFile(chosen, aside)) {
        try {
            sys::renameWithoutReplacing(chosen, aside);
        } catch (const sys::FileCopyError& error) {
            ui::MessageDlg("A meglévő \"" + chosen.string() + "\" fájl nem nevezhető át \"" +
                               aside.string() + "\" névre (" + error.problem() +
                               ").\nAz import fájl nem készült el.",
                           ui::mtError, ui::mbOK);
            return;
        }
    }
    try {
        // A failed write is reported; by then the earlier file may already sit under its aside
        // name.
        sys::writeFileSafely(chosen, bytes);
    } catch (const sys::FileCopyError& error) {
        ui::MessageDlg("Az import fájl nem írható: \"" + chosen.string() + "\" (" +
                           error.problem() + ").",
                       ui::mtError, ui::mbOK);
    }
}
