/*
 * Wraps Qt actions as menu items, popup and main menus, and toolbar buttons. The QActions and
 * QMenus are parented to their menu, bar or toolbar. Each wrapper is held by its parent wrapper in
 * items_ or buttons_. A user's trigger runs OnClick through Guarded. Click() from code runs it
 * through Fire, and only while the action is enabled. A popup item made for a button clicks that
 * button and is greyed with it through an event filter.
 */
#include "menus.h"

#include "application.h"
#include "controls.h"
#include "form.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>

namespace ui {

namespace {

QAction* NewAction(const std::string& caption, QObject* parent) {
    auto* action = new QAction(Q(caption), parent);
    // A caption of "-" makes a separator, as in menus built from captions alone.
    action->setSeparator(caption == "-");
    return action;
}

// Keeps the action enabled exactly while the widget is, through its own state and its
// boxes' (Qt tells a widget of every change, its parents' included).
class EnabledFollower : public QObject {
public:
    // Parented to the action, so it is deleted with it. The action's state is copied once here,
    // because the filter sees only later changes.
    EnabledFollower(QAction& action, QWidget& widget) : QObject(&action), widget_(&widget) {
        action.setEnabled(widget.isEnabled());
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::EnabledChange)
            static_cast<QAction*>(parent())->setEnabled(widget_->isEnabled());
        // Returns false, so the event still reaches the widget.
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

void FollowEnabled(QAction& action, QWidget& widget) {
    // The raw new is owned by the action through the QObject parent.
    new EnabledFollower(action, widget);
}

} // namespace

// --- menu items -------------------------------------------------------------------------

TMenuItem::TMenuItem(QAction* action, QWidget* menuParent)
    : action_(action), menuParent_(menuParent) {
    // The connection uses action_ as its context, so it ends when the action is destroyed. The
    // lambda reaches OnClick through the wrapper held in its parent's items_.
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        if (OnClick)
            Guarded([this] { OnClick(action_); });
    });
}

TMenuItem::~TMenuItem() = default;

TMenuItem* TMenuItem::Add(const std::string& caption) {
    // The submenu is made on the first child added, parented to this item's menu, so an item
    // becomes a submenu only once something is added to it.
    if (!submenu_) {
        submenu_ = new QMenu(menuParent_);
        action_->setMenu(submenu_);
    }
    QAction* action = NewAction(caption, submenu_);
    submenu_->addAction(action);
    items_.push_back(std::make_unique<TMenuItem>(action, submenu_));
    return items_.back().get();
}

std::string TMenuItem::Caption() const {
    return S(action_->text());
}
void TMenuItem::SetCaption(const std::string& caption) {
    action_->setText(Q(caption));
}

bool TMenuItem::Checked() const {
    return action_->isChecked();
}

void TMenuItem::SetChecked(bool checked) {
    // Made checkable first, since Qt ignores setChecked on an action that is not checkable. From
    // then on, the user's clicks also toggle the tick.
    action_->setCheckable(true);
    action_->setChecked(checked);
}

bool TMenuItem::Visible() const {
    return action_->isVisible();
}
void TMenuItem::SetVisible(bool visible) {
    action_->setVisible(visible);
}
bool TMenuItem::Enabled() const {
    return action_->isEnabled();
}
void TMenuItem::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}

void TMenuItem::Click() {
    // A greyed item ignores a click from code, just as it ignores one from the user.
    if (!action_->isEnabled())
        return;
    Fire(OnClick, action_);
}

// --- popup and main menu -----------------------------------------------------------------

TPopupMenu::TPopupMenu(QWidget* owner) : menu_(new QMenu(owner)) {}
TPopupMenu::~TPopupMenu() = default;

TMenuItem* TPopupMenu::Add(const std::string& caption) {
    QAction* action = NewAction(caption, menu_);
    menu_->addAction(action);
    items_.push_back(std::make_unique<TMenuItem>(action, menu_));
    return items_.back().get();
}

TMenuItem* TPopupMenu::Add(const std::string& caption, TButton* button) {
    TMenuItem* item = Add(caption);
    // The button's own Click decides what a greyed button does. FollowEnabled keeps the item
    // greyed whenever the button is.
    item->OnClick = [button](TObject*) { button->Click(); };
    FollowEnabled(item->Action(), *button);
    return item;
}

TMainMenu::TMainMenu(TForm* form) : bar_(new QMenuBar(form)) {
    // The form takes this menu as its main menu.
    form->SetMenu(this);
}
TMainMenu::~TMainMenu() = default;

TMenuItem* TMainMenu::Add(const std::string& caption) {
    QAction* action = NewAction(caption, bar_);
    bar_->addAction(action);
    items_.push_back(std::make_unique<TMenuItem>(action, bar_));
    return items_.back().get();
}

// --- toolbar ------------------------------------------------------------------------------

std::string TToolButton::Hint() const {
    return S(action_->toolTip());
}
void TToolButton::SetHint(const std::string& hint) {
    action_->setToolTip(Q(hint));
}

void TToolButton::SetPicture(const QImage& picture) {
    action_->setIcon(QIcon(QPixmap::fromImage(picture)));
}

bool TToolButton::Enabled() const {
    return action_->isEnabled();
}
void TToolButton::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}
bool TToolButton::Visible() const {
    return action_->isVisible();
}
void TToolButton::SetVisible(bool visible) {
    action_->setVisible(visible);
}
void TToolButton::Click() {
    if (!action_->isEnabled())
        return;
    Fire(OnClick, action_);
}

TToolBar::TToolBar(QWidget* parent)
    : QToolBar(Host(parent)), TControl(static_cast<QToolBar&>(*this)) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(false);
    setFloatable(false);
    // A 39 by 38 button gives a 31 by 30 icon, since SetButtonSize leaves 8 pixels for the frame.
    SetButtonSize(39, 38);
    // The toolbar spans the host's width at construction time, 42 pixels high at the top.
    if (QWidget* host = parentWidget())
        setGeometry(0, 0, host->width(), 42);
}

TToolBar::~TToolBar() = default;

TToolButton* TToolBar::AddButton(const std::string& hint, const QImage& picture) {
    auto* action = new QAction(this);
    addAction(action);
    auto button = std::make_unique<TToolButton>(action);
    button->SetHint(hint);
    if (!picture.isNull())
        button->SetPicture(picture);
    TToolButton* added = button.get();
    // The lambda holds the wrapper owned by buttons_, and the action is the connection context, so
    // the connection ends with the action.
    QObject::connect(action, &QAction::triggered, action, [added] {
        if (added->OnClick)
            Guarded([added] { added->OnClick(&added->Action()); });
    });
    buttons_.push_back(std::move(button));
    return added;
}

void TToolBar::SetButtonSize(int width, int height) {
    setIconSize(QSize(width - 8, height - 8));
}

QToolButton* TToolBar::ButtonWidget(const TToolButton* button) const {
    // The QToolButton the toolbar made for the action; null when the widget for it is not a tool
    // button.
    return dynamic_cast<QToolButton*>(widgetForAction(&button->Action()));
}

} // namespace ui
