/*
 * Keeps Qt menus and menu bars behind the platform menu classes, with a private struct per object
 * holding the widget and an owner property leading back from the widget. Opening a menu first lets
 * the receiver update the items, then refreshes those with an edit action from the focused field;
 * choosing one edits that field, calls the receiver, or becomes the result of Popup. File-wide
 * state tracks the receiver, whether a bar is being tracked, and how deep popups and callbacks are
 * nested. Those depths decide whether a deletion must wait and whether a choice is reported.
 */
#include "platform/PlatformMenu.h"

#include "platform/PlatformMenuWidgets.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace {

constexpr char kEditProperty[] = "tavrixEditAction";
constexpr char kOwnerProperty[] = "tavrixOwner";  // the PlatformMenu or PlatformMenuBar

// The pointer is used unchecked for lifetime, so SetReceiver(nullptr) has to come before the
// receiver is destroyed.
PlatformMenuReceiver* gReceiver = nullptr;  // not owned
int gPopupDepth = 0;      // context menus running
int gCallbackDepth = 0;   // receiver calls running
// Set by the first menu that opens outside a popup, and cleared by a zero-delay timer after a menu
// hides once no popup is active.
bool gTracking = false;   // a menu of a bar is open
std::vector<QPointer<QMenuBar>> gBars;

// A core-only or GUI-only application object fails the cast just as a missing one does, and the
// constructors then leave their object inert.
bool HaveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Objects deleted inside a callback of their own menu are deleted once it has returned.
void Dispose(QObject* object)
{
    // Both depths count because a receiver call and a running exec() each still have Qt code on
    // the stack that may use the object.
    if (gCallbackDepth > 0 || gPopupDepth > 0)
        object->deleteLater();
    else
        delete object;
}

// A text shown as it is: no mnemonic, and no tab that would start the key text.
QString Shown(const char* text)
{
    QString shown = QString::fromUtf8(text ? text : "");
    // Qt draws "&&" as one ampersand, so "R&B" becomes "R&&B" and appears as "R&B".
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown;
}

// The tab is added after Shown has turned the text's own tabs into spaces, so the first tab is the
// one before the key text: "Save" and "Ctrl+S" give "Save\tCtrl+S".
QString Titled(const char* text, const char* keyText)
{
    QString title = Shown(text);
    if (keyText && *keyText)
        title += QLatin1Char('\t') + QString::fromUtf8(keyText);
    return title;
}

// The cast from void* is unchecked: T must be the type whose constructor stored the property. A
// cleared or absent property gives null.
template <class T>
T* OwnerOf(const QObject* object)
{
    return object ? static_cast<T*>(object->property(kOwnerProperty).value<void*>()) : nullptr;
}

// The focused text field of the application, also the one of an editable combo box.
QLineEdit* FocusedField()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(focus))
        return field;
    // lineEdit() is null for a combo box that is not editable, which callers treat as no field.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->lineEdit();
    return nullptr;
}

// Answers from the field's state at the moment of the call, so a result goes stale as soon as
// focus, selection or clipboard changes. Without a focused field every action is refused.
bool EditAllowed(PlatformEditAction action)
{
    QLineEdit* field = FocusedField();
    if (!field)
        return false;
    const bool editable = !field->isReadOnly();
    // A password field has another echo mode, so its text can be neither cut nor copied, while
    // pasting and deleting stay possible.
    const bool readable = field->echoMode() == QLineEdit::Normal;
    switch (action) {
    case PlatformEditAction::kUndo: return editable && field->isUndoAvailable();
    case PlatformEditAction::kRedo: return editable && field->isRedoAvailable();
    case PlatformEditAction::kCut: return editable && readable && field->hasSelectedText();
    case PlatformEditAction::kCopy: return readable && field->hasSelectedText();
    case PlatformEditAction::kPaste: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return editable && data && data->hasText();
    }
    case PlatformEditAction::kDelete: return editable && field->hasSelectedText();
    case PlatformEditAction::kNone: break;
    }
    return false;
}

void PerformEdit(PlatformEditAction action)
{
    QLineEdit* field = FocusedField();
    // Checked again because the field may have changed since the item was enabled. For kDelete
    // this also guarantees a selection; without one, del() would remove the character after the
    // cursor.
    if (!field || !EditAllowed(action))
        return;
    switch (action) {
    case PlatformEditAction::kUndo: field->undo(); break;
    case PlatformEditAction::kRedo: field->redo(); break;
    case PlatformEditAction::kCut: field->cut(); break;
    case PlatformEditAction::kCopy: field->copy(); break;
    case PlatformEditAction::kPaste: field->paste(); break;
    case PlatformEditAction::kDelete: field->del(); break;
    case PlatformEditAction::kNone: break;
    }
}

// An item that never had the property yields 0, which is kNone, so plain items need no setup.
PlatformEditAction EditActionOf(const QAction* action)
{
    return PlatformEditAction(action->property(kEditProperty).toInt());
}

// The bar whose menu is opening: the one whose active item is the menu's.
PlatformMenuBar* BarOpening(QMenu* menu)
{
    // Bars deleted by their window leave null entries, which must go before the loop dereferences
    // them.
    std::erase_if(gBars, [](const QPointer<QMenuBar>& bar) { return bar.isNull(); });
    for (const QPointer<QMenuBar>& bar : gBars) {
        if (bar->activeAction() == menu->menuAction())
            return OwnerOf<PlatformMenuBar>(bar.data());
    }
    return nullptr;
}

// Being a scope object, it restores the depth on an early return or an exception too; a count left
// above zero would make Dispose defer for good.
struct CallbackScope {
    CallbackScope() { ++gCallbackDepth; }
    ~CallbackScope() { --gCallbackDepth; }
};

}  // namespace

struct PlatformMenu::Menu {
    Menu(PlatformMenu* owner, const char* title) : mOwner(owner), mQt(new QMenu)
    {
        mQt->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(owner)));
        mQt->setTitle(Shown(title));
        QObject::connect(mQt, &QMenu::aboutToShow, &mGuard, [this] { AboutToShow(); });
        QObject::connect(mQt, &QMenu::aboutToHide, &mGuard, [] {
            // Moving to the next menu of a bar opens it before this check runs.
            QTimer::singleShot(0, [] {
                if (!QApplication::activePopupWidget())
                    gTracking = false;
            });
        });
    }

    // The owner property is cleared because the widget may outlive this object when Dispose defers
    // it; OwnerOf then returns null instead of a dangling pointer.
    ~Menu()
    {
        // Out of every bar and item at once, even when the object itself goes later.
        QAction* own = mQt->menuAction();
        for (QObject* user : own->associatedObjects()) {
            if (auto* widget = qobject_cast<QWidget*>(user))
                widget->removeAction(own);
        }
        mQt->setProperty(kOwnerProperty, QVariant());
        Dispose(mQt);
    }

    // Tracking is announced before the edit items are refreshed, so the loop sees the items as the
    // receiver left them. A context menu skips the announcement but still gets the refresh.
    void AboutToShow()
    {
        if (gPopupDepth == 0 && !gTracking) {
            gTracking = true;
            if (gReceiver) {
                // The receiver may destroy this menu during the call. mGuard dies with it and
                // nulls the pointer, and mItems must not be touched after that.
                const QPointer<QObject> alive(&mGuard);
                CallbackScope scope;
                gReceiver->MenuTrackingBegins(BarOpening(mQt));
                if (!alive)
                    return;
            }
        }
        for (QAction* item : mItems) {
            const PlatformEditAction action = EditActionOf(item);
            if (action != PlatformEditAction::kNone)
                item->setEnabled(EditAllowed(action));
        }
    }

    QAction* NewAction()
    {
        auto* action = new QAction(mQt);
        QObject::connect(action, &QAction::triggered, &mGuard,
                         [this, action] { Triggered(action); });
        return action;
    }

    // Edit actions come first, so they work in context menus as well. Other choices during a popup
    // are dropped here because Popup returns them. No member is read after the receiver call,
    // since the receiver may have destroyed this menu.
    void Triggered(QAction* action)
    {
        const PlatformEditAction edit = EditActionOf(action);
        if (edit != PlatformEditAction::kNone) {
            PerformEdit(edit);
            return;
        }
        if (gPopupDepth > 0 || !gReceiver)
            return;
        CallbackScope scope;
        if (action == mQuit)
            gReceiver->QuitChosen();
        else
            gReceiver->ItemChosen(mOwner, action);
    }

    // The context of every connection to this object: they end with it, also when the menu
    // itself is deleted later.
    QObject mGuard;
    PlatformMenu* mOwner;
    QMenu* mQt;                     // owned (no parent)
    std::vector<QAction*> mItems;   // owned by mQt
    QAction* mQuitSeparator = nullptr;  // owned by mQt
    QAction* mQuit = nullptr;           // owned by mQt
};

PlatformMenu::PlatformMenu(const char* title) : mMenu(nullptr)
{
    if (!HaveWidgets())
        return;
    try {
        mMenu = new Menu(this, title);
    } catch (...) {
        mMenu = nullptr;
    }
}

PlatformMenu::~PlatformMenu()
{
    delete mMenu;
}

void PlatformMenu::SetReceiver(PlatformMenuReceiver* receiver)
{
    gReceiver = receiver;
}

void PlatformMenu::SetTitle(const char* title)
{
    if (mMenu)
        mMenu->mQt->setTitle(Shown(title));
}

uint32_t PlatformMenu::Count() const
{
    return mMenu ? uint32_t(mMenu->mItems.size()) : 0;
}

// The new action goes into both the widget and mItems, which must keep the same order because the
// index methods rely on mItems alone. With three items, index 9 becomes 3.
void PlatformMenu::InsertItem(uint32_t index, const char* text)
{
    if (!mMenu)
        return;
    std::vector<QAction*>& items = mMenu->mItems;
    if (index > items.size())
        index = uint32_t(items.size());
    QAction* action = mMenu->NewAction();
    // Its state comes with the next SetItem.
    action->setEnabled(false);
    if (text && *text)
        action->setText(Shown(text));
    else
        action->setSeparator(true);
    // Past the last item, the quit separator is the anchor, so the quit item stays at the end.
    // Without a quit item the anchor is null and Qt appends.
    QAction* before = index < items.size() ? items[index] : mMenu->mQuitSeparator;
    mMenu->mQt->insertAction(before, action);
    items.insert(items.begin() + index, action);
}

// The item leaves the list and the widget at once even if its deletion is deferred. Its id must
// not be dereferenced afterwards.
void PlatformMenu::RemoveItem(uint32_t index)
{
    if (!mMenu || index >= mMenu->mItems.size())
        return;
    QAction* action = mMenu->mItems[index];
    mMenu->mItems.erase(mMenu->mItems.begin() + index);
    mMenu->mQt->removeAction(action);
    Dispose(action);
}

// Rewrites the whole look of an item, so one index can turn from separator to plain item to
// submenu and back. The edit action set by SetEditAction is kept.
void PlatformMenu::SetItem(uint32_t index, const PlatformMenuItemState& state)
{
    if (!mMenu || index >= mMenu->mItems.size())
        return;
    QAction* action = mMenu->mItems[index];
    const bool separator = !state.mText || !*state.mText;
    action->setSeparator(separator);
    if (separator) {
        action->setMenu(static_cast<QMenu*>(nullptr));
        action->setText(QString());
        action->setCheckable(false);
        action->setEnabled(false);
        return;
    }
    QMenu* submenu = state.mSubmenu ? PlatformMenuWidget(*state.mSubmenu) : nullptr;
    // An item with a submenu shows no key text.
    const QString title = Titled(state.mText, submenu ? "" : state.mKeyText);
    if (action->text() != title)
        action->setText(title);
    if (action->menu<QMenu*>() != submenu)
        action->setMenu(submenu);
    const PlatformEditAction edit = EditActionOf(action);
    // For an edit item the focused field decides and state.mEnabled is ignored.
    action->setEnabled(edit != PlatformEditAction::kNone ? EditAllowed(edit) : state.mEnabled);
    // Only a checked item is made checkable; Qt toggles a checkable action when it is chosen, so
    // an unchecked one cannot gain a mark by itself.
    const bool checked = state.mChecked && !submenu;
    action->setCheckable(checked);
    action->setChecked(checked);
}

PlatformMenuItemId PlatformMenu::ItemAt(uint32_t index) const
{
    if (!mMenu || index >= mMenu->mItems.size())
        return nullptr;
    return mMenu->mItems[index];
}

// Compares addresses without reading the item. The quit item and items of submenus, both of which
// Popup can return, give -1.
int32_t PlatformMenu::IndexOf(PlatformMenuItemId item) const
{
    if (!mMenu || !item)
        return -1;
    for (size_t i = 0; i < mMenu->mItems.size(); ++i) {
        if (mMenu->mItems[i] == item)
            return int32_t(i);
    }
    return -1;
}

void PlatformMenu::SetEditAction(uint32_t index, PlatformEditAction action)
{
    if (!mMenu || index >= mMenu->mItems.size())
        return;
    QAction* item = mMenu->mItems[index];
    item->setProperty(kEditProperty, int(action));
    if (action != PlatformEditAction::kNone)
        item->setEnabled(EditAllowed(action));
}

PlatformEditAction PlatformMenu::EditActionAt(uint32_t index) const
{
    if (!mMenu || index >= mMenu->mItems.size())
        return PlatformEditAction::kNone;
    return EditActionOf(mMenu->mItems[index]);
}

// The separator and quit action are created and removed as a pair and kept out of mItems, so
// Count, ItemAt and IndexOf do not see them. Later calls only update the title and enabled state.
void PlatformMenu::SetQuitItem(const char* text, const char* keyText, bool enabled)
{
    if (!mMenu)
        return;
    if (!text) {
        for (QAction** provided : {&mMenu->mQuitSeparator, &mMenu->mQuit}) {
            if (*provided) {
                mMenu->mQt->removeAction(*provided);
                Dispose(*provided);
                *provided = nullptr;
            }
        }
        return;
    }
    if (!mMenu->mQuit) {
        mMenu->mQuitSeparator = new QAction(mMenu->mQt);
        mMenu->mQuitSeparator->setSeparator(true);
        mMenu->mQt->addAction(mMenu->mQuitSeparator);
        mMenu->mQuit = mMenu->NewAction();
        mMenu->mQt->addAction(mMenu->mQuit);
    }
    const QString title = Titled(text, keyText);
    if (mMenu->mQuit->text() != title)
        mMenu->mQuit->setText(title);
    mMenu->mQuit->setEnabled(enabled);
}

// Blocks in exec(), which runs its own event loop, so other code can run meanwhile. The raised
// depth silences the receiver and defers deletions until it drops, which happens after an
// exception too.
PlatformMenuItemId PlatformMenu::Popup(int32_t x, int32_t y)
{
    if (!mMenu)
        return nullptr;
    ++gPopupDepth;
    QAction* chosen = nullptr;
    try {
        chosen = mMenu->mQt->exec(QPoint(x, y));
    } catch (...) {
        chosen = nullptr;
    }
    --gPopupDepth;
    return chosen;
}

// Holds the widget through a QPointer because the window showing it may delete it first; the
// methods therefore test both mBar and mQt.
struct PlatformMenuBar::Bar {
    explicit Bar(PlatformMenuBar* owner) : mQt(new QMenuBar)
    {
        mQt->setNativeMenuBar(false);
        mQt->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(owner)));
        gBars.emplace_back(mQt.data());
    }
    ~Bar()
    {
        if (mQt) {
            mQt->setProperty(kOwnerProperty, QVariant());
            // The actions belong to the menus, so they are only detached here. actions() returns a
            // copy, which makes removal during the loop possible.
            for (QAction* action : mQt->actions())
                mQt->removeAction(action);
            Dispose(mQt.data());
        }
    }

    QPointer<QMenuBar> mQt;  // owned unless the window that shows it deleted it
};

PlatformMenuBar::PlatformMenuBar() : mBar(nullptr)
{
    if (!HaveWidgets())
        return;
    try {
        mBar = new Bar(this);
    } catch (...) {
        mBar = nullptr;
    }
}

PlatformMenuBar::~PlatformMenuBar()
{
    delete mBar;
}

// Null entries and inert menus are skipped, so three pointers with one null show two menus and
// MenuCount returns 2.
void PlatformMenuBar::SetMenus(PlatformMenu* const* menus, uint32_t count)
{
    if (!mBar || !mBar->mQt)
        return;
    QList<QAction*> wanted;
    for (uint32_t i = 0; i < count; ++i) {
        if (QMenu* menu = menus[i] ? PlatformMenuWidget(*menus[i]) : nullptr)
            wanted.append(menu->menuAction());
    }
    QMenuBar* bar = mBar->mQt.data();
    // Repeating the same list leaves the bar untouched, even while one of its menus is open.
    if (bar->actions() == wanted)
        return;
    for (QAction* action : bar->actions())
        bar->removeAction(action);
    bar->addActions(wanted);
}

uint32_t PlatformMenuBar::MenuCount() const
{
    return mBar && mBar->mQt ? uint32_t(mBar->mQt->actions().size()) : 0;
}

PlatformMenu* PlatformMenuBar::MenuAt(uint32_t index) const
{
    if (!mBar || !mBar->mQt)
        return nullptr;
    const QList<QAction*> actions = mBar->mQt->actions();
    return index < actions.size() ? OwnerOf<PlatformMenu>(actions[index]->menu<QMenu*>())
                                  : nullptr;
}

QMenuBar* PlatformMenuBarWidget(const PlatformMenuBar& bar)
{
    return bar.mBar ? bar.mBar->mQt.data() : nullptr;
}

QMenu* PlatformMenuWidget(const PlatformMenu& menu)
{
    return menu.mMenu ? menu.mMenu->mQt : nullptr;
}

// An item id is the QAction's own address, so this is only a cast: null stays null, and the id
// must name an item that still exists.
QAction* PlatformMenuItemAction(PlatformMenuItemId item)
{
    return static_cast<QAction*>(const_cast<void*>(item));
}
