/*
 * Shared steps of the dialogs that add a material: a unit list, the message for missing input, and
 * the final save. The save refuses a name the kind's master table already has. It then takes the
 * next code, inserts the row, closes the dialog and asks about further stock changes.
 */
#include "material_dialogs.h"

#include "Keszletkezelesu.h"
#include "platform/sys/text.h"
#include "register/unique_names.h"

#include <algorithm>

namespace res {

ui::TComboBox* UnitCombo(QWidget* parent, const std::vector<std::string>& units) {
    auto* combo = new ui::TComboBox(parent, ui::csDropDownList);
    combo->Items().AddStrings(units);
    combo->SetItemIndex(combo->Items().IndexOf("kg"));
    return combo;
}

// The caller can return directly on the result, as in: if (RefuseMissing(...)) return.
bool RefuseMissing(bool missing, const std::string& message) {
    if (missing)
        ui::Application->MessageBox(message, "Hiányzó Adatok!", ui::MB_OK);
    return missing;
}

std::string StoreNewMaterial(db::Session& session, ui::TForm& dialog, db::TTable& table,
                             MaterialKind kind, const FieldTexts& texts) {
    const MaterialKindInfo& info = KindInfo(kind);
    // Materials are never renamed: a second row of a name would split its bookings for good.
    const auto name = std::find_if(texts.begin(), texts.end(),
                                   [](const auto& text) { return text.first == "Nev"; });
    // A blank or absent name skips the duplicate lookup.
    if (name != texts.end() && !sys::trim(name->second).empty() &&
        reg::NameTaken(session, info.masterTable, "Nev", name->second)) {
        ui::MessageDlg("Ilyen nevű anyag már van a listában!", ui::mtWarning, ui::mbOK);
        return {};
    }
    // The code is taken from the master table before the new row is inserted.
    const std::string code = NextMaterialCode(session, kind);
    table.Insert();
    table.FieldByName(info.codeField).SetAsString(code);
    // The texts are applied after Menny, so a Menny entry among them overrides the "0".
    table.FieldByName("Menny").SetAsString("0");
    for (const auto& [field, text] : texts)
        table.FieldByName(field).SetAsString(text);
    table.Post();
    // FlushBuffers writes the posted row out before the dialog closes and the stock question
    // opens.
    table.FlushBuffers();
    dialog.Close();
    OfferFurtherStockChange();
    return code;
}

} // namespace res
