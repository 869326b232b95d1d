/*
 * Backs a field form's supplementary window, which has two tabs. The plantation tab lists
 * Parckiegadat rows left-joined to their Ultkieg02 variety rows; the grassland tab holds the
 * gyepalap.db use and grass type plus the legnaplo.db grazing log. SetField stores the field code
 * that saves write into their rows, and filters the plantation query and the grazing table to that
 * field. Each tab has a list, New/Modify/Delete buttons and a hidden editor box; the shared
 * modify_ flag, set by whichever New or Modify last set it, decides whether a save edits or
 * inserts. Free functions write the grassland row, and either move rows stored before the field
 * had a code onto it or delete them.
 */
#include "side_data.h"

#include "cascade_deletes.h"
#include "core/Isnuminth.h"
#include "core/area_rules.h"
#include "field_rows.h"
#include "form_layout.h"
#include "platform/db/filter.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/dialogs.h"

#include <utility>
#include <vector>

namespace reg {

namespace {

// A head count changed after the fact takes the livestock units with it: the count times
// the units per head of the row's age group, as the grazing log computes them.
void RecountLivestockUnits(db::Session& session, db::TDataSet& row) {
    // The row needs both columns and an age group. Without them, or when the group is unknown, Ae
    // keeps its stored value.
    if (!row.FindField("Kor_id") || !row.FindField("Ae") || row.FieldByName("Kor_id").IsNull())
        return;
    const std::optional<double> factor =
        AgeGroupFactor(session, row.FieldByName("Kor_id").AsValue());
    if (!factor)
        return;
    const std::optional<double> count = sys::tryParseFloat(row.FieldByName("Darab").AsString());
    // Example: Darab 12 at 0.5 units per head gives Ae 6. A count that does not parse sets Ae to
    // 0.
    row.FieldByName("Ae").SetAsFloat(count ? *count * *factor : 0);
}

// Item order matters: the combo box index is stored as Hasznmod, so 0 is kaszáló and 2 is vegyes.
const std::vector<std::string> kUses{"kaszáló", "legelő", "vegyes"};

// These are also index-coded, as Gyeptip. A type typed in outside this list is stored as 111, with
// its text in Egyebtip.
const std::vector<std::string>& GrassTypes() {
    static const std::vector<std::string> types{"szikes", "dombvidéki száraz", "üde",
                                                "homoki", "fás legelő",        "ártéri"};
    return types;
}

// The tables whose rows a field form writes before its field has a code.
const std::vector<std::pair<const char*, const char*>>& ProvisionalColumns() {
    static const std::vector<std::pair<const char*, const char*>> columns{
        {"Parckiegadat", "Parckod"}, {"Ultkieg02", "Parckod"}, {"gyumalap", "Parcid"},
        {"legnaplo", "Parcid"},      {"Tapterv", "Parckod"},   {"Parcteny", "Parckod"},
    };
    return columns;
}

std::string ProvisionalFilter(const std::string& field) {
    // Matches rows whose code column is empty or the placeholder TEMP; for Parcid this gives:
    // Parcid = '' OR Parcid = 'TEMP'.
    return field + " = '' OR " + field + " = 'TEMP'";
}

ui::TButton* Command(QWidget* parent, const std::string& caption, int left, int top) {
    return ui::Make<ui::TButton>(parent, {left, top, 90, 25}, caption);
}

} // namespace

Grassland ReadGrassland(ui::TComboBox& useBox, ui::TComboBox& typeBox) {
    Grassland grass;
    grass.use = useBox.ItemIndex();
    grass.type = typeBox.ItemIndex();
    std::string typed(sys::trim(typeBox.Text()));
    // Text typed into the editable box with no item selected becomes type 111 carrying that text.
    // An empty box keeps index -1.
    if (grass.type < 0 && !typed.empty()) {
        grass.type = 111;
        grass.typed = typed;
    }
    return grass;
}

namespace {

// Whether the field's gyepalap.db rows hold just that use: none for an empty one.
bool GrasslandStoredAs(db::Session& session, const std::string& parckod, const Grassland& grass) {
    db::TTable table(session, "Table10");
    table.SetTableName("gyepalap.db");
    table.SetFilter(db::filterEquals("Parcid", parckod));
    table.SetFiltered(true);
    table.Open();
    // The row count must match first: one row for a non-empty choice, none for an empty one. Two
    // rows, or a missing row, therefore lead to a rewrite.
    if (table.RecordCount() != (grass.Empty() ? 0 : 1))
        return false;
    if (grass.Empty())
        return true;
    auto number = [&](const char* field) {
        // A null column reads as -1, the same value an unselected combo box gives, so an unset use
        // or type compares equal.
        return table.FieldByName(field).IsNull() ? -1 : table.FieldByName(field).AsInteger();
    };
    return number("Hasznmod") == grass.use && number("Gyeptip") == grass.type &&
           (grass.type != 111 || table.FieldByName("Egyebtip").AsString() == grass.typed);
}

} // namespace

void WriteGrassland(db::Session& session, const std::string& parckod, const Grassland& grass) {
    // Skipping an identical write leaves the existing row and its key untouched.
    if (GrasslandStoredAs(session, parckod, grass))
        return; // its row stays as it is
    db::SessionTransaction transaction(session);
    // The delete and the insert run in one transaction, so the old rows are replaced by at most
    // one new row.
    DeleteRows(session, "gyepalap", db::filterEquals("Parcid", parckod));
    if (!grass.Empty()) {
        db::TTable table(session, "Table10");
        table.SetTableName("gyepalap.db");
        table.Open();
        table.Insert();
        table.FieldByName("Parcid").SetAsString(parckod);
        // Negative indexes mean nothing was chosen and leave those columns null, which
        // GrasslandStoredAs reads back as -1.
        if (grass.use >= 0)
            table.FieldByName("Hasznmod").SetAsInteger(grass.use);
        if (grass.type >= 0)
            table.FieldByName("Gyeptip").SetAsInteger(grass.type);
        if (grass.type == 111)
            table.FieldByName("Egyebtip").SetAsString(grass.typed);
        table.Post();
        table.FlushBuffers();
    }
    transaction.Commit();
}

void LoadGrassland(db::Session& session, const std::string& parckod, ui::TComboBox& useBox,
                   ui::TComboBox& typeBox) {
    // Both boxes are cleared first, so a field with no row, or with null columns, shows blank
    // instead of the previous field's choice.
    useBox.SetItemIndex(-1);
    useBox.SetText("");
    typeBox.SetItemIndex(-1);
    typeBox.SetText("");
    db::TTable table(session, "Table10");
    table.SetTableName("gyepalap.db");
    table.SetFilter(db::filterEquals("Parcid", parckod));
    table.SetFiltered(true);
    table.Open();
    if (table.IsEmpty())
        return;
    table.First();
    if (!table.FieldByName("Hasznmod").IsNull())
        useBox.SetItemIndex(table.FieldByName("Hasznmod").AsInteger());
    db::TField& type = table.FieldByName("Gyeptip");
    if (!type.IsNull()) {
        // Type 111 shows its text with no item selected, which ReadGrassland turns back into 111
        // with the same text.
        if (type.AsInteger() == 111)
            typeBox.SetText(table.FieldByName("Egyebtip").AsString());
        else
            typeBox.SetItemIndex(type.AsInteger());
    }
}

void AdoptProvisionalRows(db::Session& session, const std::string& parckod) {
    db::SessionTransaction transaction(session);
    // All tables change in one transaction, so either every provisional row gets the code or none
    // does.
    for (const auto& [table, field] : ProvisionalColumns()) {
        db::TTable rows(session, "Provisional");
        rows.SetTableName(table);
        rows.SetFilter(ProvisionalFilter(field));
        rows.SetFiltered(true);
        rows.Open();
        // Each posted row takes the real code and so drops out of the filter, and the loop
        // restarts at First until no row matches. This relies on parckod being neither empty nor
        // TEMP.
        for (rows.First(); !rows.IsEmpty(); rows.First()) {
            rows.Edit();
            rows.FieldByName(field).SetAsString(parckod);
            rows.Post();
        }
        rows.FlushBuffers();
    }
    transaction.Commit();
}

void DiscardProvisionalRows(db::Session& session) {
    db::SessionTransaction transaction(session);
    for (const auto& [table, field] : ProvisionalColumns())
        DeleteRows(session, table, ProvisionalFilter(field));
    transaction.Commit();
}

SideData::SideData(QWidget* form, db::Session& session, int left, int top)
    : Query3(session, "Query3"), Table9(session, "Table9"), Table12(session, "Table12"),
      Table8(session, "Table8"), session_(session) {
    // The left join keeps plantation rows that have no variety row; their variety columns show
    // blank.
    Query3.SQL().Add("SELECT *");
    Query3.SQL().Add("FROM Parckiegadat");
    Query3.SQL().Add("   LEFT OUTER JOIN Ultkieg02");
    Query3.SQL().Add("   ON  (Parckiegadat.Kiegid = Ultkieg02.Ultkod)  ");
    // Table9, Table12 and Table8 are the sets that write rows. Table9 and Table12 stay unfiltered
    // and are positioned by Locate on Kiegid and Ultkod.
    Table9.SetTableName("Parckiegadat.db");
    Table12.SetTableName("Ultkieg02.DB");
    Table8.SetTableName("legnaplo.db");

    // The window starts hidden, and ShowWindow shows it after opening the data sets.
    GroupBox5 = ui::Make<ui::TGroupBox>(form, {left, top, 700, 400}, "Kiegészítő adatok");
    GroupBox5->hide();
    GroupBox5->setAutoFillBackground(true);
    PageControl1 = ui::Make<ui::TPageControl>(GroupBox5, {8, 20, 684, 372});
    TabSheet1 = new ui::TTabSheet(PageControl1, "Ültetvény");
    TabSheet2 = new ui::TTabSheet(PageControl1, "Gyep");

    DBGrid4 = ui::ListGrid(TabSheet1, {8, 8, 664, 280}, &DataSource3,
                           {{"Faj", "Faj", 90},
                            {"Fajta", "Fajta", 100},
                            {"Alanynev", "Alanynév", 90},
                            {"Muvmod", "Művelési mód", 90},
                            {"Sort", "Sortávolság", 70},
                            {"Tot", "Tőtávolság", 70},
                            {"Teve", "Tel.éve", 50},
                            {"Reszarany", "Részarány", 60},
                            {"Hozam", "Hozam", 50}});
    Button15 = Command(TabSheet1, "Új sor", 8, 300);
    Button16 = Command(TabSheet1, "Módosítás", 104, 300);
    Button18 = Command(TabSheet1, "Törlés", 200, 300);
    Button19 = Command(TabSheet1, "Bezárás", 582, 300);

    GroupBox6 = ui::Make<ui::TGroupBox>(TabSheet1, {8, 0, 664, 330}, "Kiegészítő adat");
    GroupBox6->hide();
    GroupBox6->setAutoFillBackground(true);
    ui::CaptionColumn plant(GroupBox6, {12, 150, 150, 24, 30});
    Edit5 = plant.Edit("Faj :", 160, 60);
    Edit10 = plant.Edit("Fajta :", 160, 60);
    Edit6 = plant.Edit("Alany :", 160, 60);
    Edit14 = plant.Edit("Művelési mód :", 160, 40);
    Edit19 = plant.Edit("Odúk száma :", 80);
    Edit21 = plant.Edit("Rovarcspdák száma :", 80);
    ui::CaptionColumn measures(GroupBox6, {340, 150, 480, 24, 30});
    Edit11 = measures.Edit("Részarány (%) :", 80);
    Edit12 = measures.Edit("Sortáv (m) :", 80);
    Edit13 = measures.Edit("Tőtáv (m) :", 80);
    Edit15 = measures.Edit("Telepítés éve :", 80);
    Edit7 = measures.Edit("Hozam (t/ha) :", 80);
    Button17 = Command(GroupBox6, "Mégsem", 466, 290);
    Button14 = Command(GroupBox6, "Rögzítés", 562, 290);

    ui::AddLabel(TabSheet2, "Hasznosítási mód :", 8, 8);
    ComboBox1 = ui::Make<ui::TComboBox>(TabSheet2, {140, 8, 160, 22}, ui::csDropDownList);
    ComboBox1->Items().AddStrings(kUses);
    ui::AddLabel(TabSheet2, "Gyeptípus :", 320, 8);
    ComboBox3 = ui::Make<ui::TComboBox>(TabSheet2, {420, 8, 200, 22});
    ComboBox3->Items().AddStrings(GrassTypes());
    DBGrid6 = ui::ListGrid(TabSheet2, {8, 40, 664, 248}, &DataSource8,
                           {{"Legkezd", "Leg.kezd", 80},
                            {"Legveg", "Leg.vége", 80},
                            {"Ter", "Terület", 70},
                            {"Faj", "Állatfaj", 90},
                            {"Fajta", "Fajta", 90},
                            {"Korcsop", "Korcsoport", 90},
                            {"Darab", "Darab", 50},
                            {"Legmod", "Legelt.mód", 100}});
    Button28 = Command(TabSheet2, "Új sor", 8, 300);
    Button27 = Command(TabSheet2, "Módosítás", 104, 300);
    Button26 = Command(TabSheet2, "Törlés", 200, 300);
    Button25 = Command(TabSheet2, "Bezárás", 582, 300);

    GroupBox8 = ui::Make<ui::TGroupBox>(TabSheet2, {8, 0, 664, 330}, "Legeltetés");
    GroupBox8->hide();
    GroupBox8->setAutoFillBackground(true);
    ui::CaptionColumn grazing(GroupBox8, {12, 150, 150, 24, 30});
    DateTimePicker1 = grazing.Add<ui::TDateTimePicker>("Kezdete :", 130);
    DateTimePicker2 = grazing.Add<ui::TDateTimePicker>("Vége :", 130);
    Edit28 = grazing.Edit("Terület (m²) :", 100);
    Edit30 = grazing.Edit("Állatfaj :", 200, 30);
    Edit31 = grazing.Edit("Fajta :", 200, 30);
    Edit32 = grazing.Edit("Korcsoport :", 200, 30);
    Edit33 = grazing.Edit("Darab :", 100, 10);
    Edit29 = grazing.Edit("Legeltetés módja :", 200, 20);
    ui::FitToFields(session, "Parckiegadat",
                    {{Edit12, "Sort"},
                     {Edit13, "Tot"},
                     {Edit15, "Teve"},
                     {Edit19, "odukszama"},
                     {Edit21, "rovarcsszama"}});
    ui::FitToFields(session, "Ultkieg02", {{Edit11, "Reszarany"}, {Edit7, "Hozam"}});
    ui::FitToFields(session, "legnaplo", {{Edit28, "Ter"}, {Edit33, "Darab"}});
    ui::FitToFields(session, "gyepalap", {{ComboBox3, "Egyebtip"}});
    Button30 = Command(GroupBox8, "Mégsem", 466, 290);
    Button29 = Command(GroupBox8, "Rögzítés", 562, 290);

    // Mégsem only hides the editor box and leaves the data sets as they were. Both Bezárás buttons
    // close the whole window.
    Button15->OnClick = [this](ui::TObject*) { PlantationNew(); };
    Button16->OnClick = [this](ui::TObject*) { PlantationModify(); };
    Button18->OnClick = [this](ui::TObject*) { PlantationDelete(); };
    Button14->OnClick = [this](ui::TObject*) { PlantationSave(); };
    Button17->OnClick = [this](ui::TObject*) { GroupBox6->hide(); };
    Button28->OnClick = [this](ui::TObject*) { GrazingNew(); };
    Button27->OnClick = [this](ui::TObject*) { GrazingModify(); };
    Button26->OnClick = [this](ui::TObject*) { GrazingDelete(); };
    Button29->OnClick = [this](ui::TObject*) { GrazingSave(); };
    Button30->OnClick = [this](ui::TObject*) { GroupBox8->hide(); };
    Button19->OnClick = [this](ui::TObject*) { HideWindow(); };
    Button25->OnClick = [this](ui::TObject*) { HideWindow(); };
}

void SideData::SetField(const std::string& parckod) {
    field_ = parckod;
    // Both filtered sets are closed before their filter changes, and are reopened by Open, which
    // opens only inactive sets.
    Query3.Close();
    Query3.SetFilter(db::filterEquals("Parckod", parckod));
    Query3.SetFiltered(true);
    Table8.Close();
    Table8.SetFilter(db::filterEquals("Parcid", parckod));
    Table8.SetFiltered(true);
    Open();
}

void SideData::Open() {
    // Opening only inactive sets keeps their cursors, so calling Open again before a save does not
    // move off the selected row.
    for (db::TDataSet* set :
         std::initializer_list<db::TDataSet*>{&Query3, &Table9, &Table12, &Table8})
        if (!set->Active())
            set->Open();
}

void SideData::Close() {
    for (db::TDataSet* set :
         std::initializer_list<db::TDataSet*>{&Query3, &Table9, &Table12, &Table8})
        set->Close();
}

void SideData::ShowWindow() {
    Open();
    // Reopens the query so that rows written since the last open show in the list.
    ReopenPlantations();
    GroupBox5->show();
    GroupBox5->raise();
    Button19->setFocus();
}

void SideData::HideWindow() {
    GroupBox6->hide();
    GroupBox8->hide();
    // Hides the nested editor boxes too, so reopening the window shows the list rather than a
    // half-filled editor.
    GroupBox5->hide();
}

void SideData::ReopenPlantations() {
    Query3.Close();
    Query3.Open();
}

int SideData::CurrentKiegid() {
    // 0 stands for no row, and both Modify and Delete return early on it.
    if (!Query3.Active() || Query3.IsEmpty())
        return 0;
    return Query3.FieldByName("Kiegid").AsInteger();
}

void SideData::PlantationNew() {
    // With modify_ false, PlantationSave inserts a new Parckiegadat row and a new Ultkieg02 row.
    modify_ = false;
    for (ui::TEdit* edit :
         {Edit5, Edit6, Edit7, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit19, Edit21})
        edit->Clear();
    GroupBox6->show();
    GroupBox6->raise();
}

void SideData::PlantationModify() {
    // kiegid_ is kept for PlantationSave, which locates the same row again before editing.
    kiegid_ = CurrentKiegid();
    if (kiegid_ == 0 || !Table9.Locate("Kiegid", {db::Value(kiegid_)}))
        return;
    modify_ = true;
    // A plantation without a variety row still opens, with its variety boxes blank.
    bool variety = Table12.Locate("Ultkod", {db::Value(static_cast<double>(kiegid_))});
    auto varietyText = [&](const char* field) {
        return variety ? Table12.FieldByName(field).AsString() : std::string();
    };
    Edit5->SetText(varietyText("Faj"));
    Edit6->SetText(varietyText("Alanynev"));
    Edit11->SetText(varietyText("Reszarany"));
    Edit7->SetText(varietyText("Hozam"));
    auto text = [&](const char* field) { return Table9.FieldByName(field).AsString(); };
    Edit10->SetText(text("Fajta"));
    Edit12->SetText(text("Sort"));
    Edit13->SetText(text("Tot"));
    Edit15->SetText(text("Teve"));
    Edit14->SetText(text("Muvmod"));
    Edit19->SetText(text("odukszama"));
    Edit21->SetText(text("rovarcsszama"));
    GroupBox6->show();
    GroupBox6->raise();
}

bool SideData::PlantationNumbersValid() {
    // The && chain stops at the first box that fails, so later boxes go unchecked until that one
    // is corrected.
    return NumericInt->IsValidFor(Edit11->Text(), "Részarány", "Ultkieg02", "Reszarany") &&
           NumericInt->IsValidFor(Edit12->Text(), "Sortáv", "Parckiegadat", "Sort") &&
           NumericInt->IsValidFor(Edit13->Text(), "Tőtáv", "Parckiegadat", "Tot") &&
           NumericInt->IsValidFor(Edit15->Text(), "Telepítés éve", "Parckiegadat", "Teve") &&
           NumericInt->IsValidFor(Edit7->Text(), "Hozam", "Ultkieg02", "Hozam") &&
           NumericInt->IsValidFor(Edit19->Text(), "Odúk száma", "Parckiegadat", "odukszama") &&
           NumericInt->IsValidFor(Edit21->Text(), "Rovarcspdák száma", "Parckiegadat",
                                  "rovarcsszama");
}

// The plantation row and its variety row are written together.
void SideData::PlantationSave() {
    if (!PlantationNumbersValid())
        return;
    // The tables may have been shut by Close, so they are opened before writing.
    Open();
    db::SessionTransaction transaction(session_);
    if (modify_) {
        // If the row has gone since Modify loaded it, nothing is written and the editor stays
        // open.
        if (!Table9.Locate("Kiegid", {db::Value(kiegid_)}))
            return;
        Table9.Edit();
    } else {
        Table9.Insert();
        Table9.FieldByName("Parckod").SetAsString(field_);
    }
    Table9.FieldByName("Fajta").SetAsString(Edit10->Text());
    Table9.FieldByName("Sort").SetAsString(Edit12->Text());
    Table9.FieldByName("Tot").SetAsString(Edit13->Text());
    Table9.FieldByName("Teve").SetAsString(Edit15->Text());
    Table9.FieldByName("Muvmod").SetAsString(Edit14->Text());
    Table9.FieldByName("odukszama").SetAsString(Edit19->Text());
    Table9.FieldByName("rovarcsszama").SetAsString(Edit21->Text());
    Table9.Post();
    Table9.FlushBuffers();
    // Kiegid is read after Post, so the key of a new plantation row is known and can be written as
    // the variety row's Ultkod.
    int kiegid = Table9.FieldByName("Kiegid").AsInteger();
    // In modify mode a missing variety row is created rather than skipped, so the two rows end up
    // paired.
    if (modify_ && Table12.Locate("Ultkod", {db::Value(static_cast<double>(kiegid))})) {
        Table12.Edit();
    } else {
        Table12.Insert();
        Table12.FieldByName("Parckod").SetAsString(field_);
    }
    Table12.FieldByName("Faj").SetAsString(Edit5->Text());
    Table12.FieldByName("Alanynev").SetAsString(Edit6->Text());
    Table12.FieldByName("Reszarany").SetAsString(Edit11->Text());
    Table12.FieldByName("Ultkod").SetAsInteger(kiegid);
    Table12.FieldByName("Hozam").SetAsString(Edit7->Text());
    Table12.Post();
    Table12.FlushBuffers();
    transaction.Commit();
    GroupBox6->hide();
    ReopenPlantations();
}

void SideData::PlantationDelete() {
    int kiegid = CurrentKiegid();
    if (kiegid == 0)
        return;
    db::SessionTransaction transaction(session_);
    // Variety rows go first, then the plantation row, in one transaction so that neither is left
    // without the other.
    DeleteRows(session_, "Ultkieg02", "Ultkod = " + std::to_string(kiegid));
    DeleteRows(session_, "Parckiegadat", "Kiegid = " + std::to_string(kiegid));
    transaction.Commit();
    ReopenPlantations();
}

void SideData::GrazingNew() {
    modify_ = false;
    // A new grazing entry defaults to a one-day period, with start and end both set to today.
    DateTimePicker1->SetDate(sys::today());
    DateTimePicker2->SetDate(sys::today());
    for (ui::TEdit* edit : {Edit28, Edit29, Edit30, Edit31, Edit32, Edit33})
        edit->Clear();
    GroupBox8->show();
    GroupBox8->raise();
}

void SideData::GrazingModify() {
    Open();
    // Modify edits the current Table8 row. With no rows there is nothing to load, and the editor
    // stays hidden.
    if (Table8.IsEmpty())
        return;
    modify_ = true;
    DateTimePicker1->SetDate(Table8.FieldByName("Legkezd").AsDateTime());
    DateTimePicker2->SetDate(Table8.FieldByName("Legveg").AsDateTime());
    Edit28->SetText(Table8.FieldByName("Ter").AsString());
    Edit29->SetText(Table8.FieldByName("Legmod").AsString());
    Edit30->SetText(Table8.FieldByName("Faj").AsString());
    Edit31->SetText(Table8.FieldByName("Fajta").AsString());
    Edit32->SetText(Table8.FieldByName("Korcsop").AsString());
    Edit33->SetText(Table8.FieldByName("Darab").AsString());
    GroupBox8->show();
    GroupBox8->raise();
}

void SideData::GrazingSave() {
    if (!NumericInt->IsValidFor(Edit28->Text(), "Terület", "legnaplo", "Ter") ||
        !NumericInt->IsValidFor(Edit33->Text(), "Darab", "legnaplo", "Darab"))
        return;
    // The grazed area is a part of the field; one left as stored is not refused again.
    Open();
    const std::optional<double> area = sys::tryParseFloat(Edit28->Text());
    // The stored area is known only when modifying an existing row; for a new row it is none.
    const std::optional<double> stored = modify_ && !Table8.IsEmpty()
                                             ? std::optional(Table8.FieldByName("Ter").AsFloat())
                                             : std::nullopt;
    const std::optional<double> room = core::RoomFor(session_, "legnaplo", field_);
    // The save stops only when all of these hold: the area parses, a room is known, the area does
    // not fit that room, and IsNotAbove also refuses it. An unparsable or empty area skips this
    // check.
    if (area && room && !core::InnerAreaFits(*area, stored, *room) &&
        !NumericInt->IsNotAbove(*area, *room, "Terület", "legnaplo", "Ter"))
        return;
    const sys::DateTime start = DateTimePicker1->Date();
    const sys::DateTime end = DateTimePicker2->Date();
    // Equal dates pass, so a grazing of one day is allowed.
    if (end < start) {
        ui::MessageDlg("A legeltetés vége nem lehet korábbi a kezdeténél!", ui::mtWarning,
                       ui::mbOK);
        return;
    }
    Open();
    // If modify_ is set but the table has been emptied meanwhile, the save falls back to inserting
    // a row.
    if (modify_ && !Table8.IsEmpty()) {
        Table8.Edit();
    } else {
        Table8.Insert();
    }
    // Computed before Darab is overwritten below, by comparing the typed count with the stored
    // one. A new row, or an unchanged or empty count, leaves Ae alone; for example, stored 10 and
    // typed 12 triggers a recount.
    const bool recount = Table8.State() == db::DataSetState::Edit && !Edit33->Text().empty() &&
                         Edit33->Text() != Table8.FieldByName("Darab").AsString();
    Table8.FieldByName("Parcid").SetAsString(field_);
    Table8.FieldByName("Legkezd").SetAsDateTime(start);
    Table8.FieldByName("Legveg").SetAsDateTime(end);
    Table8.FieldByName("Ter").SetAsString(Edit28->Text());
    Table8.FieldByName("Legmod").SetAsString(Edit29->Text());
    Table8.FieldByName("Faj").SetAsString(Edit30->Text());
    Table8.FieldByName("Fajta").SetAsString(Edit31->Text());
    Table8.FieldByName("Korcsop").SetAsString(Edit32->Text());
    Table8.FieldByName("Darab").SetAsString(Edit33->Text());
    // Runs after Darab is set, because RecountLivestockUnits reads the new count from the row.
    if (recount)
        RecountLivestockUnits(session_, Table8);
    Table8.Post();
    Table8.FlushBuffers();
    GroupBox8->hide();
}

void SideData::GrazingDelete() {
    Open();
    if (Table8.IsEmpty())
        return;
    // Deletes the row under Table8's cursor, the same row GrazingModify would load.
    Table8.Delete();
    Table8.FlushBuffers();
}

} // namespace reg
