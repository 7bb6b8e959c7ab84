// Latin input through the focused widget's input-method hints (platform/PlatformLatinInput.h).

#include "platform/PlatformLatinInput.h"

#include "platform/PlatformWindowQt.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QWidget>

struct PlatformLatinInput::Impl {
    // Becomes null by itself when the widget is destroyed, which ends the selection: IsSelected
    // turns false and Select can take another widget.
    QPointer<QWidget> mWidget; // whose hints were changed; null while not selected
    Qt::InputMethodHints mSaved;
};

namespace {

constexpr Qt::InputMethodHints kLatinHints =
    Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;

void HintsChanged(QWidget* widget)
{
    // The input method follows the focused object, so a change on another widget needs no update.
    if (widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImHints);
}

}  // namespace

PlatformLatinInput::PlatformLatinInput() : mImpl(new Impl) {}

PlatformLatinInput::~PlatformLatinInput()
{
    Restore();
    delete mImpl;
}

bool PlatformLatinInput::Select(PlatformWindow* window)
{
    // Keeps the first selection, even for another window; saving again could store the Latin hints
    // as the ones to restore.
    if (mImpl->mWidget)
        return true;
    QWidget* top = window ? PlatformWindowAccess::Widget(window) : nullptr;
    QWidget* focused = top ? top->focusWidget() : nullptr;
    if (!focused)
        return false;
    mImpl->mWidget = focused;
    mImpl->mSaved = focused->inputMethodHints();
    focused->setInputMethodHints(mImpl->mSaved | kLatinHints);
    HintsChanged(focused);
    return true;
}

void PlatformLatinInput::Restore()
{
    QWidget* widget = mImpl->mWidget;
    // Cleared before the check, so a second Restore, or the destructor after one, changes nothing.
    mImpl->mWidget = nullptr;
    if (!widget)
        return;
    widget->setInputMethodHints(mImpl->mSaved);
    HintsChanged(widget);
}

bool PlatformLatinInput::IsSelected() const
{
    return !mImpl->mWidget.isNull();
}
