/*
 * Helpers shared by the resource list forms: placing and titling the edit box over its list,
 * creating data-aware edits and labels, filling date pickers, toggling tab stops, and warning when
 * an area would exceed its field.
 */
#include "list_box.h"

#include "core/area_rules.h"
#include "platform/db/dataset.h"
#include "platform/ui/dialogs.h"

namespace res {

void SetTabStops(std::initializer_list<ui::TControl*> controls, bool stop) {
    for (ui::TControl* control : controls)
        control->SetTabStop(stop);
}

bool AreaFitsField(double squareMetres, std::optional<double> stored, double fieldSquareMetres) {
    // The area rule itself lives in core::InnerAreaFits; this function only adds the warning on
    // failure.
    if (core::InnerAreaFits(squareMetres, stored, fieldSquareMetres))
        return true;
    ui::MessageDlg("Az érintett terület nem lehet nagyobb a tábla területénél!", ui::mtWarning,
                   ui::mbOK);
    return false;
}

void ShowDate(ui::TDateTimePicker* picker, const db::TField& date) {
    // A null date shows today rather than an empty value.
    picker->SetDate(date.IsNull() ? sys::today() : date.AsDateTime());
}

void ShowBox(ui::TGroupBox* box, int left, int top, const std::string& caption) {
    box->SetLeft(left);
    box->SetTop(top);
    box->SetCaption(caption);
    // The box is brought to the front after Show, so it sits over the grid it shares space with.
    box->Show();
    box->BringToFront();
}

ui::TDBEdit* AddDBEdit(QWidget* parent, db::TDataSource* source, const std::string& field, int left,
                       int top, int width) {
    auto* edit = new ui::TDBEdit(parent);
    // Every edit gets a fixed height of 22.
    edit->SetBounds(left, top, width, 22);
    edit->SetDataSource(source);
    edit->SetDataField(field);
    return edit;
}

} // namespace res
