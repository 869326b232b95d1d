/*
 * TForm is a top-level dialog window: a client widget holds its controls below an optional menu
 * bar and shows an image the canvas draws on. Qt key events are turned into virtual-key codes and
 * characters and routed in turn to the shortcut handler, F1 help, Enter handling (as Tab or as a
 * button press), Esc handling (nearest cancel button or closing), then the key-press handlers.
 * ShowModal runs a nested loop until a close is accepted and wraps the run in an edit transaction
 * that KeepEdit commits. Closing asks OnCloseQuery and OnClose, then closes the data sets
 * registered with CloseOnClose, newest first.
 */
#include "form.h"

#include "application.h"
#include "canvas.h"
#include "control.h"
#include "controls.h"
#include "dialogs.h"
#include "form_helpers.h"
#include "menus.h"
#include "platform/db/dataset.h"
#include "platform/db/session.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace ui {

// The client area: controls sit on it, and it shows what was drawn on the canvas.
class FormClient : public QWidget {
public:
    FormClient(TForm& form) : QWidget(&form), form_(form) {}

protected:
    // OnPaint runs first and may draw on the picture; the picture is then copied onto the client.
    void paintEvent(QPaintEvent*) override { form_.PaintClient(*this); }

private:
    TForm& form_;
};

namespace {

// Letters and digits keep their Qt code, F1 to F12 count up from VK_F1, a fixed set of navigation
// and edit keys get their own codes, and every other key gives 0.
int VirtualKey(const QKeyEvent& event) {
    int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // the same codes as the original's
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

int ShiftState(const QKeyEvent& event) {
    int shift = 0;
    if (event.modifiers() & Qt::ShiftModifier)
        shift |= ssShift;
    if (event.modifiers() & Qt::ControlModifier)
        shift |= ssCtrl;
    if (event.modifiers() & Qt::AltModifier)
        shift |= ssAlt;
    return shift;
}

bool IsEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// The character a key-press handler sees for a key, 0 for none.
TKey CharOf(const QKeyEvent& event) {
    // Ctrl together with Alt is not taken as Ctrl, so such a combination types its character.
    bool ctrl = (event.modifiers() & Qt::ControlModifier) && !(event.modifiers() & Qt::AltModifier);
    // Ctrl with a letter gives its control code: Ctrl+A is 1, Ctrl+C is 3, Ctrl+Z is 26.
    if (ctrl && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return static_cast<TKey>(event.key() - Qt::Key_A + 1);
    // Ctrl+Enter gives 10; Enter alone gives keyEnter.
    if (IsEnter(event))
        return ctrl ? 10 : keyEnter;
    switch (event.key()) {
    case Qt::Key_Backspace:
        return keyBackspace;
    case Qt::Key_Escape:
        return keyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return keyNone; // Tab moves the focus; no handler sees it
    default:
        break;
    }
    auto text = event.text().toUcs4();
    // Other control characters and DEL give no key; otherwise the first code point of the typed
    // text is the key.
    if (text.isEmpty() || text.front() < 0x20 || text.front() == 0x7F)
        return keyNone;
    return static_cast<TKey>(text.front());
}

bool TakesEnter(QWidget* widget) {
    // Multi-line text editors keep Enter for a new line, so it neither moves the focus nor presses
    // the default button.
    return dynamic_cast<QPlainTextEdit*>(widget) || dynamic_cast<QTextEdit*>(widget);
}

// The visible, enabled button of the form with the given flag set.
template <class Pick>
TButton* FindButton(QWidget& client, Pick pick) {
    // findChildren searches all descendants, and the first match in its order wins.
    for (TButton* button : client.findChildren<TButton*>())
        if (pick(*button) && button->isVisibleTo(&client) && button->isEnabled())
            return button;
    return nullptr;
}

} // namespace

int Screen::Width() {
    return QGuiApplication::primaryScreen()->geometry().width();
}
int Screen::Height() {
    return QGuiApplication::primaryScreen()->geometry().height();
}

TForm::TForm() : QDialog(nullptr), client_(new FormClient(*this)) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(400, 300);
}

TForm::~TForm() {
    // Application is checked first, as it may be null here.
    if (Application)
        Application->FormDestroyed(*this);
}

std::string TForm::Caption() const {
    return S(windowTitle());
}
void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(Q(caption));
}

void TForm::SetBounds(int left, int top, int w, int h) {
    move(left, top);
    resize(w, h);
}

// A fixed height, so that a client size set before the items are added stays right.
int TForm::MenuHeight() const {
    // E.g. a bar hint of 22 and a font height of 16 give max(22, 26) = 26 pixels.
    return menuBar_ ? std::max(menuBar_->sizeHint().height(), menuBar_->fontMetrics().height() + 10)
                    : 0;
}
int TForm::ClientWidth() const {
    return width();
}
int TForm::ClientHeight() const {
    // The menu bar sits inside the window above the client, so its height is taken off.
    return height() - MenuHeight();
}
void TForm::SetClientSize(int w, int h) {
    // Remembered so that SetMenu and Show can set the size again once the bar's height is known.
    clientSize_ = QSize(w, h);
    resize(w, h + MenuHeight());
}

void TForm::SetWindowState(TWindowState state) {
    windowState_ = state;
    // A hidden form only records the state; Show applies it.
    if (isVisible())
        setWindowState(state == wsMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    // Any other border style leaves the window flags as they are.
    if (style == bsToolWindow || style == bsSizeToolWin)
        setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    else if (style == bsDialog || style == bsSingle)
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TForm::SetMenu(TMainMenu* menu) {
    menuBar_ = menu ? &menu->Bar() : nullptr;
    // A new or removed menu bar applies the client size set earlier again, so the client keeps
    // that height below the bar.
    if (clientSize_.isValid())
        SetClientSize(clientSize_.width(), clientSize_.height());
    LayOut();
}

void TForm::LayOut() {
    int top = MenuHeight();
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), top);
    client_->setGeometry(0, top, width(), height() - top);
    // The picture only grows: what was drawn outside a smaller client is kept and shows again when
    // the form grows, and new area is transparent.
    QSize size = client_->size().expandedTo(picture_.size());
    if (size != picture_.size()) {
        QImage grown(size, QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        QPainter(&grown).drawImage(0, 0, picture_);
        picture_ = grown;
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
    Fire(OnResize, this);
}

void TForm::PlaceOnScreen() {
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget* main = Application ? Application->MainForm() : nullptr;
    // Screen and desktop centre, and main-form centre when there is no main form or this form is
    // it, all centre on the primary screen; any other position leaves the window where it is.
    if (position_ == poScreenCenter || position_ == poDesktopCenter ||
        (position_ == poMainFormCenter && (!main || main == this)))
        move(screen.center() - rect().center());
    else if (position_ == poMainFormCenter)
        move(main->geometry().center() - rect().center());
}

// --- showing ----------------------------------------------------------------------

void TForm::Show() {
    // The size is set again when the client height no longer matches the height asked for.
    if (clientSize_.isValid() && ClientHeight() != clientSize_.height())
        resize(clientSize_.width(), clientSize_.height() + MenuHeight());
    PlaceOnScreen();
    setWindowState(windowState_ == wsMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
    NameBoxesByTheirLabels(*client_);
    QDialog::setVisible(true);
    activateWindow();
    if (Application)
        Application->FormShown(*this);
    Fire(OnShow, this);
    Activate();
}

void TForm::Hide() {
    QDialog::setVisible(false);
    if (Application)
        Application->FormHidden(*this);
    Fire(OnHide, this);
}

int TForm::ShowModal() {
    // A form that is already modal or visible is refused with a logic_error carrying its caption.
    if (modal_ || isVisible())
        throw std::logic_error("Látható ablak nem tehető modálissá: " + Caption());
    ModalScope scope;
    modal_ = true;
    modalResult_ = mrNone;
    // Reset runs on every exit, an exception included: it clears modal_, releases the edit
    // transaction and hides a form that is still visible.
    struct Reset {
        TForm& form;
        ~Reset() {
            form.modal_ = false;
            form.edit_.reset(); // what was not kept is dropped
            if (form.isVisible())
                form.Hide();
        }
    } reset{*this};
    // An edit lost in an earlier run is forgotten, so KeepEdit commits again in this one.
    editLost_.reset();
    BeginEdit();
    setWindowModality(Qt::ApplicationModal);
    Show();
    RunUntilClosed();
    edit_.reset();
    Hide();
    scope.End();
    return modalResult_;
}

void TForm::RunUntilClosed() {
    for (;;) {
        // The modal loop runs until a result is set; CloseNow may then refuse the close, e.g.
        // OnCloseQuery setting canClose to false, and the result is reset so the loop runs again.
        if (modalResult_ == mrNone)
            Application->Modal().Run(*this);
        // A loop that returns with no result counts as a cancel.
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel; // the application ends
        if (CloseNow())
            return;
        modalResult_ = mrNone;
    }
}

void TForm::BeginEdit() {
    // Without an edit session no transaction is begun, and KeepEdit then reports success.
    if (editSession_)
        edit_ = std::make_unique<db::SessionTransaction>(*editSession_, db::TransactionKind::Edit);
}

bool TForm::KeepEdit() {
    // After one failed commit, every later call only shows the error and closes the form again.
    if (!editLost_) {
        if (!edit_)
            return true;
        // edit_ is moved out so that a new transaction can be begun whether Commit throws or not.
        const auto edit = std::move(edit_);
        try {
            edit->Commit();
            BeginEdit();
            return true;
        } catch (const std::exception& error) {
            // What the form still writes before it closes is held, and dropped with it.
            BeginEdit();
            editLost_ = error.what();
        }
    }
    MessageDlg("A mentés nem sikerült, a módosítások közül semmi sem került mentésre; az ablak "
               "bezárul.\n" +
                   *editLost_,
               mtError, mbOK);
    // On a modal form this only sets mrCancel; the modal loop then closes the form.
    Close();
    return false;
}

void TForm::Close() {
    // A modal form is closed by RunUntilClosed, which calls CloseNow itself.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseNow())
        return;
    Hide();
    // Closing the main form ends the application.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

bool TForm::CloseNow() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    if (!canClose)
        return false;
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    // Only caNone keeps the form open; every other action closes it the same way.
    if (action == caNone)
        return false;
    // Last opened, first closed: a detail closes before its master.
    for (auto dataSet = closeOnClose_.rbegin(); dataSet != closeOnClose_.rend(); ++dataSet)
        (*dataSet)->Close();
    closeOnClose_.clear();
    return true;
}

void TForm::CloseOnClose(db::TDataSet* dataSet) {
    // A data set is registered once, however often it is passed.
    if (std::find(closeOnClose_.begin(), closeOnClose_.end(), dataSet) == closeOnClose_.end())
        closeOnClose_.push_back(dataSet);
}

// Works with CancelEditsBegun: this records which registered sets are only browsing, and that one
// later cancels an edit or insert begun on those sets, skipping any no longer registered.
std::vector<db::TDataSet*> TForm::BrowsingDataSets() const {
    std::vector<db::TDataSet*> browsing;
    for (db::TDataSet* dataSet : closeOnClose_)
        if (dataSet->State() == db::DataSetState::Browse)
            browsing.push_back(dataSet);
    return browsing;
}

void TForm::CancelEditsBegun(const std::vector<db::TDataSet*>& browsing) noexcept {
    for (db::TDataSet* dataSet : browsing) {
        // Only a data set still registered: the handler may have closed it.
        if (std::find(closeOnClose_.begin(), closeOnClose_.end(), dataSet) == closeOnClose_.end())
            continue;
        const db::DataSetState state = dataSet->State();
        if (state != db::DataSetState::Edit && state != db::DataSetState::Insert)
            continue;
        try {
            dataSet->Cancel();
        } catch (...) {
            // The first error is the one the user is told of.
        }
    }
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
}

void TForm::Activate() {
    // A call made while OnActivate runs is dropped, so a handler that activates the form does not
    // recurse.
    if (activating_)
        return;
    activating_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{activating_};
    Fire(OnActivate, this);
}

void TForm::closeEvent(QCloseEvent* event) {
    // Qt never closes the window itself: a modal form gets mrCancel for its loop, and any other
    // goes through Close, where OnCloseQuery and OnClose decide.
    event->ignore();
    if (modal_)
        modalResult_ = mrCancel;
    else
        Guarded([this] { Close(); });
}

void TForm::contextMenuEvent(QContextMenuEvent* event) {
    if (!popupMenu_) {
        QDialog::contextMenuEvent(event);
        return;
    }
    popupMenu_->Menu().popup(event->globalPos());
    event->accept();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // QWidget's handler is called instead of QDialog's, so the dialog's own Enter and Esc handling
    // never runs.
    QWidget::keyPressEvent(event);
}
// reject, accept and done do nothing, so only Close and the modal result end the form.
void TForm::reject() {}
void TForm::accept() {}
void TForm::done(int) {}

// --- focus and keys ---------------------------------------------------------------

QWidget* TForm::ActiveControl() const {
    return client_->focusWidget();
}

void TForm::SelectNext(bool forward) {
    focusNextPrevChild(forward);
}

// A control inside another one of the list (a field box on a page of a page control) is
// ordered among the others inside it, never linked to a control outside: that would tie the
// holder's focus chain into a loop that Tab never leaves.
void TForm::SetTabOrder(std::initializer_list<QWidget*> controls) {
    std::vector<QWidget*> outer;             // the controls not inside another one
    std::map<QWidget*, QWidget*> lastInside; // per outer control, its last listed inner one
    for (QWidget* control : controls) {
        // The holder is the first earlier outer control that contains this one. E.g. for a page
        // control P, then boxes A and B on it: P joins outer, A is only recorded as P's last inner
        // control, and B is chained after A.
        auto holder = std::find_if(outer.begin(), outer.end(),
                                   [control](QWidget* o) { return o->isAncestorOf(control); });
        if (holder == outer.end()) {
            if (!outer.empty())
                QWidget::setTabOrder(outer.back(), control);
            outer.push_back(control);
        } else if (QWidget*& last = lastInside[*holder]; last) {
            QWidget::setTabOrder(last, control);
            last = control;
        } else {
            last = control;
        }
    }
}

void TForm::SetEnterMovesLikeTab(bool on, std::vector<QWidget*> except) {
    enterLikeTab_ = on;
    enterExcept_ = std::move(except);
}

bool TForm::RouteKey(QWidget* target, const QKeyEvent& event) {
    TWMKey msg{VirtualKey(event), ShiftState(event)};
    // CharCode is 0 for keys with no virtual-key code; those never reach OnShortCut.
    if (msg.CharCode != 0 && OnShortCut) {
        bool handled = false;
        OnShortCut(msg, handled);
        if (handled)
            return true;
    }
    if (msg.CharCode == VK_F1) {
        ShowHelp(target);
        return true;
    }
    if (IsEnter(event) && !(event.modifiers() & Qt::ControlModifier) && EnterKey(target))
        return true;
    // Esc counts only with no modifier other than the keypad one.
    if (event.key() == Qt::Key_Escape && !(event.modifiers() & ~Qt::KeypadModifier) &&
        EscapeKey(target))
        return true;
    TKey key = CharOf(event);
    return key != keyNone && DeliverKeyPress(target, key);
}

void TForm::ShowHelp(QWidget* target) {
    int context = helpContext_;
    // The nearest control up the parent chain with a help context wins; without one the form's
    // context is used, and when that is 0 too the help finder opens.
    for (QWidget* w = target; w && w != this; w = w->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(w); control && control->HelpContext != 0) {
            context = control->HelpContext;
            break;
        }
    if (context != 0)
        Application->HelpContext(context);
    else
        Application->HelpCommand(HELP_FINDER);
}

bool TForm::EnterKey(QWidget* target) {
    auto* button = dynamic_cast<TButton*>(target);
    TControl* control = ControlOf(target);
    auto named = [&](QWidget* w) {
        return std::find(enterExcept_.begin(), enterExcept_.end(), w) != enterExcept_.end();
    };
    // Enter is not turned into Tab when that mode is off, when the target or its control is listed
    // as an exception, or, with no exceptions listed, when the target is a button.
    const bool excepted = !enterLikeTab_ || (enterExcept_.empty() && button) || named(target) ||
                          (control && named(&control->Widget()));
    if (!excepted && !TakesEnter(target)) {
        SelectNext(true);
        return true;
    }
    // A button inside a box that was hidden while it held the focus is not there to press.
    if (button) {
        if (button->isVisibleTo(button->window()))
            button->click();
        return true;
    }
    // With Enter moving like Tab, an excepted target that is not a button gets Enter as a typed
    // key; the default button is pressed only while the mode is off.
    if (enterLikeTab_ || TakesEnter(target))
        return false;
    if (TButton* fallback = FindButton(*client_, [](TButton& b) { return b.Default(); })) {
        fallback->click();
        return true;
    }
    return false;
}

// The cancel button nearest the focus (that of an open box before the form's own) takes
// Esc; else the form closes when Esc closes it.
bool TForm::EscapeKey(QWidget* target) {
    for (QWidget* w = target; w && w != this; w = w->parentWidget())
        if (TButton* button = FindButton(*w, [](TButton& b) { return b.Cancel(); })) {
            button->click();
            return true;
        }
    if (TButton* button = FindButton(*client_, [](TButton& b) { return b.Cancel(); })) {
        button->click();
        return true;
    }
    if (!escapeCloses_)
        return false;
    Close();
    return true;
}

bool TForm::DeliverKeyPress(QWidget* target, TKey& key) {
    // With key preview the form's OnKeyPress sees the key first, and setting it to keyNone
    // consumes it; the control's handler comes next; without preview the form's handler runs only
    // when the target belongs to no control.
    if (keyPreview_ && OnKeyPress) {
        OnKeyPress(this, key);
        if (key == keyNone)
            return true;
    }
    TControl* control = ControlOf(target);
    if (control && control->OnKeyPress) {
        control->OnKeyPress(&control->Widget(), key);
        if (key == keyNone)
            return true;
    }
    if (!keyPreview_ && !control && OnKeyPress) {
        OnKeyPress(this, key);
        return key == keyNone;
    }
    return false;
}

// --- drawing ----------------------------------------------------------------------

TCanvas& TForm::Canvas() {
    // LayOut runs first so the picture covers the whole client before anything is drawn.
    LayOut();
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(picture_);
    // During OnPaint no repaint is scheduled, so drawing in the handler does not queue another
    // paint.
    if (!painting_)
        client_->update();
    return *canvas_;
}

void TForm::Repaint() {
    client_->update();
}

void TForm::PaintClient(QWidget& client) {
    painting_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{painting_};
    Fire(OnPaint, this);
    QPainter painter(&client);
    painter.drawImage(0, 0, picture_);
}

// --- helpers ----------------------------------------------------------------------

TControl* ControlOf(QWidget* widget) {
    // The search stops at the window, so only a control inside the same window is found.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(w))
            return control;
    return nullptr;
}

TForm* FormOf(QWidget* widget) {
    return widget ? dynamic_cast<TForm*>(widget->window()) : nullptr;
}

QWidget* Host(QWidget* parent) {
    // A control given a form as its parent is placed on the form's client, below the menu bar.
    if (auto* form = dynamic_cast<TForm*>(parent))
        return form->Client();
    return parent;
}

} // namespace ui
