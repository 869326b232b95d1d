/*
 * A two-page form that changes chosen properties of many parcellak rows at once. GroupBox1 lists
 * the active rows of Query1 in a multi-select grid and lies over GroupBox2. Button2 hides it to
 * show GroupBox2, where each of the thirteen check boxes in Ticks enables the control that holds
 * one property's new value. Button4Click collects the selected rows, ReadChanges checks the ticked
 * values into a Changes record, and ApplyToField writes that record into each row through a
 * filtered Table1 inside one session transaction.
 */
#include "Csoportostablamodh.h"

#include "core/Isnuminth.h"
#include "field_rows.h"
#include "form_layout.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/form_helpers.h"

#include <cmath>
#include <set>

TCsoportosTablamod* CsoportosTablamod = nullptr;

namespace reg {

// Turns a typed hectare value into square metres as text; a text that tryParseFloat rejects gives
// nullopt. The rounding at six decimals trims floating error: 2.3*10000 is not exactly 23000 in
// binary, but rounds back to it.
std::optional<std::string> HectaresToSquareMetres(const std::string& hectares) {
    auto value = sys::tryParseFloat(sys::trim(hectares));
    if (!value)
        return std::nullopt;
    return sys::floatToText(std::round(*value * 10000 * 1e6) / 1e6);
}

} // namespace reg

namespace {

// Captions of the thirteen check boxes, in the order of Ticks and of the value controls built
// below; ReadChanges numbers the properties from 1 in this order.
const std::array<const char*, 13> kProperties{
    "Terület :",
    "Ágazat :",
    "Gazdasági év:",
    "Lezárás :",
    "Házi megnevezés :",
    "Másodvetés :",
    "Hasznosítási kód :",
    "KET :",
    "Szaporítóanyag típusa :",
    "Tápanyag-gazdálkodási terv teljesült :",
    "Hozamterv :",
    "Melléktermék/zöldtrágya talajba forgatása :",
    "Megjegyzés :",
};

} // namespace

TCsoportosTablamod::TCsoportosTablamod(db::Session& session) : session_(session) {
    SetCaption("Táblák csoportos módosítása");
    SetClientSize(820, 560);
    SetPosition(ui::poScreenCenter);

    Query1.SQL().Add("SELECT *");
    Query1.SQL().Add("FROM parcellak");
    Query1.SQL().Add("WHERE Aktiv = 'A'");
    Query2.SQL().Add("SELECT *");
    Query2.SQL().Add("FROM kotegyter");
    Query2.SQL().Add("INNER JOIN Akgmuvag");
    Query2.SQL().Add("  ON kotegyter.Akgmuvag = Akgmuvag.Id");
    Query2.SQL().Add("INNER JOIN celprogramok");
    Query2.SQL().Add("  ON kotegyter.Akgkod = celprogramok.Id");
    Query2.SQL().Add("WHERE kotegyter.Deleted = false");
    Query2.SQL().Add("ORDER BY kotegyter.Sorsz");
    Table2.SetTableName("Magfajtak.db");
    Table2.SetIndexName("MagfajtakFIdx");
    Table1.SetTableName("parcellak.DB");

    GroupBox2 = ui::Make<ui::TGroupBox>(this, {8, 8, 804, 544},
                                        "Változtatni kívánt tulajdonságok megadása");
    const int x = 330;
    for (std::size_t i = 0; i < Ticks.size(); ++i) {
        // Rows are 28 pixels apart, and rows from index 8 on drop a further 100 pixels to leave
        // room for the 120-high grid at row 7: tick 8 sits at 24+8*28+100 = 348.
        int top = 24 + static_cast<int>(i) * 28 + (i > 7 ? 100 : 0);
        Ticks[i] = new ui::TCheckBox(GroupBox2, kProperties[i]);
        Ticks[i]->SetBounds(12, top, 310, 20);
    }
    // Each value control is aligned one pixel above its tick's top.
    auto top = [&](std::size_t i) { return Ticks[i]->y() - 1; };
    Edit1 = ui::AddEdit(GroupBox2, x, top(0), 100);
    ui::AddLabel(GroupBox2, "ha", x + 106, top(0), 30);
    DBLookupComboBox1 = ui::Make<ui::TDBLookupComboBox>(GroupBox2, {x, top(1), 220, 22});
    DBLookupComboBox1->SetListSource(&DataSource3);
    DBLookupComboBox1->SetKeyField("Faj");
    DBLookupComboBox1->SetListField("Faj");
    Edit2 = ui::AddEdit(GroupBox2, x, top(2), 60, 4);
    CheckBox14 = ui::Make<ui::TCheckBox>(GroupBox2, {x, top(3), 120, 20}, "igen/nem");
    Edit3 = ui::AddEdit(GroupBox2, x, top(4), 240, 30);
    CheckBox15 = ui::Make<ui::TCheckBox>(GroupBox2, {x, top(5), 120, 20}, "igen/nem");
    Edit4 = ui::AddEdit(GroupBox2, x, top(6), 60, 5);
    DBGrid2 = ui::ListGrid(GroupBox2, {x, top(7), 460, 120}, &DataSource2,
                           {{"Sorsz", "Sorsz.", 50},
                            {"Ter", "Terület", 60},
                            {"Hazimen", "Hazimegnev.", 110},
                            {"Megnev", "Művelési ág", 90},
                            {"Megnev_1", "Akg célprogram", 130}});
    ComboBox1 = ui::Make<ui::TComboBox>(GroupBox2, {x, top(8), 160, 22});
    ComboBox1->Items().AddStrings({"vetőmag", "palánta"});
    ComboBox1->SetMaxLength(40);
    CheckBox16 = ui::Make<ui::TCheckBox>(GroupBox2, {x, top(9), 120, 20}, "igen/nem");
    Edit5 = ui::AddEdit(GroupBox2, x, top(10), 80);
    // The area is typed in hectares: its domain (a positive number) holds in either unit.
    ui::FitToFields(session, "parcellak", {{Edit1, "Ter"}, {Edit2, "Evj"}, {Edit5, "Tervhozam"}});
    ui::AddLabel(GroupBox2, "t", x + 86, top(10), 30);
    CheckBox17 = ui::Make<ui::TCheckBox>(GroupBox2, {x, top(11), 120, 20}, "igen/nem");
    Edit6 = ui::AddEdit(GroupBox2, x, top(12), 300, 100);
    Button5 =
        ui::Make<ui::TButton>(GroupBox2, {12, 508, 230, 27}, "vissza a táblák kiválasztásához");
    Button3 = ui::Make<ui::TButton>(GroupBox2, {582, 508, 100, 27}, "mégsem");
    Button4 = ui::Make<ui::TButton>(GroupBox2, {692, 508, 100, 27}, "rögzítés");

    // Index i here pairs with Ticks[i], so this order must match kProperties and the ticked(n)
    // numbers in ReadChanges.
    const std::array<QWidget*, 13> values{
        Edit1,   DBLookupComboBox1, Edit2,      CheckBox14, Edit3,      CheckBox15, Edit4,
        DBGrid2, ComboBox1,         CheckBox16, Edit5,      CheckBox17, Edit6};
    for (std::size_t i = 0; i < Ticks.size(); ++i) {
        QWidget* value = values[i];
        // Every value control starts disabled and follows its tick; unticking leaves the typed
        // value in place, but ReadChanges skips it.
        value->setEnabled(false);
        Ticks[i]->OnClick = [this, i, value](TObject*) { value->setEnabled(Ticks[i]->Checked()); };
    }

    // GroupBox1 is built after GroupBox2 with the same bounds and fills its background, so it
    // covers the value page while it is shown.
    GroupBox1 = new ui::TGroupBox(this, "Módidsítani kívánt táblák kijelölése");
    GroupBox1->setAutoFillBackground(true);
    GroupBox1->SetBounds(8, 8, 804, 544);
    DBGrid1 = ui::ListGrid(GroupBox1, {12, 24, 780, 470}, &DataSource1,
                           {{"Evj", "Gazd.év", 50},
                            {"Parcsor", "Parc.ssz.", 60},
                            {"Hazmeg", "Hazi megnevezés", 130},
                            {"Agazat", "Ágazat", 120},
                            {"Ter", "Terület", 80},
                            {"Hasznkod", "Haszn.kód", 70},
                            {"Tervhozam", "Hozam terv", 70},
                            {"Megjegyzes", "Megjegyzés", 150}});
    DBGrid1->SetMultiSelect(true);
    Button1 = ui::Make<ui::TButton>(GroupBox1, {582, 508, 100, 27}, "mégsem");
    Button2 = ui::Make<ui::TButton>(GroupBox1, {692, 508, 100, 27}, "tovább");

    OnShow = Handler(&TCsoportosTablamod::FormShow);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    Button1->OnClick = Handler(&TCsoportosTablamod::Button1Click);
    Button2->OnClick = Handler(&TCsoportosTablamod::Button2Click);
    Button3->OnClick = Handler(&TCsoportosTablamod::Button3Click);
    Button4->OnClick = Handler(&TCsoportosTablamod::Button4Click);
    Button5->OnClick = Handler(&TCsoportosTablamod::Button5Click);
}

void TCsoportosTablamod::FormShow(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table2, &Query2, &Query1});
    // Every showing of the form starts on the selection page.
    GroupBox1->show();
    GroupBox1->raise();
}

void TCsoportosTablamod::Button1Click(TObject*) {
    Close();
}

void TCsoportosTablamod::Button2Click(TObject*) {
    // Hiding the selection page reveals the value page beneath it; the selection stays in DBGrid1
    // until Button4Click reads it.
    GroupBox1->hide();
}

void TCsoportosTablamod::Button3Click(TObject*) {
    Close();
}

void TCsoportosTablamod::Button5Click(TObject*) {
    GroupBox1->show();
    GroupBox1->raise();
}

// The fields moved to another year keep serials unique there: none of them may meet
// another field's serial of that year, nor one another's.
bool TCsoportosTablamod::YearLeavesSerialsUnique(const std::vector<std::string>& parcIds, int evj) {
    // Works in two passes. The first collects the serials of the moved rows and fails on a repeat
    // among them. The second fails when an unmoved row of the target year holds one of those
    // serials: moving serials 3 and 5 into a year where another row has 5 returns false.
    std::set<std::string> moved(parcIds.begin(), parcIds.end());
    std::set<int> serials;
    // Reading through its own table leaves Query1's cursor untouched.
    db::TTable fields(session_, "Check");
    fields.SetTableName("parcellak.DB");
    fields.Open();
    for (fields.First(); !fields.Eof(); fields.Next())
        if (moved.count(fields.FieldByName("Parc_id").AsString()) &&
            !serials.insert(fields.FieldByName("Parcsor").AsInteger()).second)
            return false;
    for (fields.First(); !fields.Eof(); fields.Next())
        if (!moved.count(fields.FieldByName("Parc_id").AsString()) &&
            fields.FieldByName("Evj").AsInteger() == evj &&
            serials.count(fields.FieldByName("Parcsor").AsInteger()))
            return false;
    return true;
}

std::optional<TCsoportosTablamod::Changes>
TCsoportosTablamod::ReadChanges(const std::vector<std::string>& parcIds,
                                const std::vector<std::string>& fieldCodes,
                                const std::vector<std::optional<double>>& storedAreas) {
    // Properties are numbered from 1, so ticked(n) reads Ticks[n-1].
    auto ticked = [&](std::size_t property) { return Ticks[property - 1]->Checked(); };
    Changes c;
    // Only ticked properties are read; an unticked one stays nullopt in Changes, and ApplyToField
    // leaves that column alone. Any failed check returns nullopt before anything is written.
    if (ticked(1)) {
        if (!NumericInt->IsValidReal(Edit1->Text(), "Terület", TNumericInt::Bound::Positive))
            return std::nullopt;
        c.ter = reg::HectaresToSquareMetres(Edit1->Text());
        // The text is parsed again after IsValidReal; a text that the conversion still rejects
        // gets this message.
        if (!c.ter) {
            ui::MessageDlg("Kérem adja meg a területet!", ui::mtWarning, ui::mbOK);
            return std::nullopt;
        }
        // Every marked field stays within its land parcels and holds what lies in it.
        for (std::size_t i = 0; i < fieldCodes.size(); ++i)
            if (!reg::FieldAreaMayBe(session_, fieldCodes[i], sys::parseFloat(*c.ter),
                                     storedAreas[i], reg::LandParcelsOf(session_, fieldCodes[i])))
                return std::nullopt;
    }
    if (ticked(2)) {
        if (DBLookupComboBox1->Text().empty()) {
            ui::MessageDlg("Kérem válassza ki az ágazatot!", ui::mtWarning, ui::mbOK);
            return std::nullopt;
        }
        c.agazat = DBLookupComboBox1->Text();
    }
    if (ticked(3)) {
        std::string year(sys::trim(Edit2->Text()));
        if (!NumericInt->IsValidInteger(year, "Gazdasági év") ||
            !NumericInt->IsValidYear(year, "Gazdasági év"))
            return std::nullopt;
        // An empty year got past both number checks above, so it is refused here.
        if (year.empty()) {
            ui::MessageDlg("Kérem adja meg a gazdasági évet!", ui::mtWarning, ui::mbOK);
            return std::nullopt;
        }
        // The serial check runs only when the year is changed, and only against the year typed.
        if (!YearLeavesSerialsUnique(parcIds, sys::parseInt(year))) {
            ui::Application->MessageBox("Ez a tábla sorszám már létezik az adott gazdasági évben!",
                                        " Tábla sorszám ütközés!", ui::MB_OK);
            return std::nullopt;
        }
        c.evj = year;
    }
    // A ticked box writes "N" and an unticked one "A"; Query1 lists only "A" rows, so rows set to
    // "N" leave the list after the reload.
    if (ticked(4))
        c.aktiv = CheckBox14->Checked() ? "N" : "A";
    if (ticked(5))
        c.hazmeg = Edit3->Text();
    if (ticked(6))
        c.masod = CheckBox15->Checked() ? "IGEN" : "NEM";
    if (ticked(7))
        c.hasznkod = Edit4->Text();
    if (ticked(8)) {
        if (Query2.IsEmpty()) {
            ui::MessageDlg("Nincs kiválasztható KET!", ui::mtWarning, ui::mbOK);
            return std::nullopt;
        }
        // The KET written is whatever row is current in Query2.
        c.ketid = Query2.FieldByName("Id").AsInteger();
    }
    if (ticked(9))
        c.szaporitotip = ComboBox1->Text();
    if (ticked(10))
        c.tapanytelj = CheckBox16->Checked();
    if (ticked(11)) {
        // Checked against the Tervhozam column of parcellak.
        if (!NumericInt->IsValidFor(Edit5->Text(), "Hozamterv", "parcellak", "Tervhozam"))
            return std::nullopt;
        c.tervhozam = Edit5->Text();
    }
    if (ticked(12))
        c.talajbaszantas = CheckBox17->Checked();
    if (ticked(13))
        c.megjegyzes = Edit6->Text();
    return c;
}

void TCsoportosTablamod::Button4Click(TObject*) {
    std::vector<std::string> parcIds, fieldCodes;
    std::vector<std::optional<double>> storedAreas;
    {
        const db::ControlsHeld held(Query1); // the grid stays on its row
        for (int i = 0; i < DBGrid1->SelectedRows().Count(); ++i) {
            // A selected row whose bookmark is no longer valid is skipped, so the three vectors
            // stay index-aligned over the rows still found.
            if (!Query1.BookmarkValid(DBGrid1->SelectedRows()[i]))
                continue;
            Query1.GotoBookmark(DBGrid1->SelectedRows()[i]);
            parcIds.push_back(Query1.FieldByName("Parc_id").AsString());
            fieldCodes.push_back(Query1.FieldByName("Parckod").AsString());
            const db::TField& area = Query1.FieldByName("Ter");
            // A null area is kept as nullopt rather than read as 0.
            storedAreas.push_back(area.IsNull() ? std::nullopt : std::optional(area.AsFloat()));
        }
    }
    // The block above has ended, so the hold on Query1 is released before ReadChanges shows any
    // message.
    std::optional<Changes> changes = ReadChanges(parcIds, fieldCodes, storedAreas);
    if (!changes)
        return;
    // ApplyToField reads the changes from changes_, so they are stored before the loop.
    changes_ = *changes;
    {
        // All rows are written in one transaction; Commit is reached only if no ApplyToField
        // throws.
        db::SessionTransaction transaction(session_);
        for (const std::string& id : parcIds)
            ApplyToField(id);
        transaction.Commit();
    }
    // The selection is cleared and the query reopened so the grid shows the written values, and
    // the form returns to the selection page.
    DBGrid1->SelectedRows().Clear();
    Query1.Close();
    Query1.Open();
    GroupBox1->show();
    GroupBox1->raise();
    ui::MessageDlg("A kijelölt táblák módosítása megtörtént.", ui::mtInformation, ui::mbOK);
}

void TCsoportosTablamod::ApplyToField(const std::string& parcId) {
    // Table1 is filtered to the one row with this Parc_id and reopened for every field.
    Table1.SetFilter("Parc_id = " + parcId);
    Table1.SetFiltered(true);
    Table1.Open();
    if (!Table1.IsEmpty()) {
        const Changes& c = changes_;
        Table1.Edit();
        // Writes a text column only when its property was ticked; a nullopt leaves the stored
        // value.
        auto text = [&](const char* field, const std::optional<std::string>& value) {
            if (value)
                Table1.FieldByName(field).SetAsString(*value);
        };
        text("Ter", c.ter);
        text("Agazat", c.agazat);
        text("Evj", c.evj);
        text("Aktiv", c.aktiv);
        text("Hazmeg", c.hazmeg);
        text("Masod", c.masod);
        text("Hasznkod", c.hasznkod);
        // Ketid and the two flags are written with their own typed setters, under the same rule.
        if (c.ketid)
            Table1.FieldByName("Ketid").SetAsInteger(*c.ketid);
        text("Szaporitotip", c.szaporitotip);
        if (c.tapanytelj)
            Table1.FieldByName("Tapanytelj").SetAsBoolean(*c.tapanytelj);
        text("Tervhozam", c.tervhozam);
        if (c.talajbaszantas)
            Table1.FieldByName("Talajbaszantas").SetAsBoolean(*c.talajbaszantas);
        text("Megjegyzes", c.megjegyzes);
        Table1.Post();
        Table1.FlushBuffers();
    }
    // Table1 is closed after each row, so every call opens it afresh under its own filter.
    Table1.Close();
}
