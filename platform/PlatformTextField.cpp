// The live text field (platform/PlatformTextField.h): a QLineEdit or a QTextEdit whose keys
// pass the window's content view first and whose incoming text passes the delegate's filter.

#include "platform/PlatformTextField.h"

#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformFontQt.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QValidator>
#include <QWheelEvent>

// State shared by the PlatformTextField and its Qt widget. Create makes it and the field's
// destructor deletes it; the widget, which lives a little longer, points back through its own
// mImpl and has that set to null first.
struct PlatformTextField::Impl {
    PlatformTextFieldDelegate* mDelegate = nullptr; // not owned; null once detached
    QPointer<QWidget> mContent;
    QPointer<QWidget> mWidget;
    QLineEdit* mLine = nullptr;   // the widget as a line edit, or null
    QTextEdit* mMulti = nullptr;  // the widget as a text edit, or null
    // True while SetText runs: the validator then accepts the text unfiltered and the delegate is
    // not told of the change.
    bool mSettingText = false;
    // Set at the first focus and not reset here, so BeganEditing goes out once per field.
    bool mBegan = false;
    QString mLastText;            // one line: the text before the change being validated
    QString mFiltered;            // one line: what the filter made of the last change

    PlatformTextFieldDelegate* Delegate() const { return mDelegate; }
    // Runs from the widget's textChanged signal. The snapshot is taken even during SetText,
    // because the validator compares the next edit with it; mFiltered is cleared so that the same
    // text arriving later is filtered again.
    void Changed()
    {
        if (mLine)
            mLastText = mLine->text();
        mFiltered.clear();
        if (!mSettingText && mDelegate)
            mDelegate->TextChanged();
    }
    // The filter over one proposed text; false when refused.
    bool Filter(QString& text)
    {
        // Without a delegate, or with nothing to insert, the text passes unchanged.
        if (!mDelegate || text.isEmpty())
            return true;
        std::string utf8 = text.toStdString();
        const std::string proposed = utf8;
        if (!mDelegate->FilterText(utf8))
            return false;
        // Converted back only when the filter changed something, so the callers' comparison with
        // their own copy tells a rewritten text from an accepted one.
        if (utf8 != proposed)
            text = QString::fromStdString(utf8);
        return true;
    }
};

namespace {

using Impl = PlatformTextField::Impl;

// How far right of its left edge a frameless QLineEdit draws its text.
constexpr int kLineEditTextInset = 2;

Qt::KeyboardModifiers QtModifiers(uint32_t modifiers)
{
    Qt::KeyboardModifiers qt;
    // Shift is the one modifier passed on; in a replayed click it extends the selection.
    if (modifiers & kPlatformShiftKey)
        qt |= Qt::ShiftModifier;
    return qt;
}

// What a key press would type into a field of several lines; empty for a key that types
// nothing (a command or a navigation key).
QString TypedText(const QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    // Qt reports these keys with a carriage return as text, which the loop below would drop as
    // unprintable; the filter gets a newline instead.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return QStringLiteral("\n");
    if (e->key() == Qt::Key_Tab)
        return QStringLiteral("\t");
    const QString text = e->text();
    // Backspace, Escape and the like carry control characters as their text, so one unprintable
    // character marks the whole key as not typing.
    for (const QChar c : text) {
        if (!c.isPrint())
            return {};
    }
    return text;
}

// What both kinds of field do alike: keys through the content view, the wheel and context
// menus left to it, mouse moves reported.
template <class Base>
class FieldWidget : public Base {
public:
    FieldWidget(Impl* impl, QWidget* parent) : Base(parent), mImpl(impl)
    {
        Base::setContextMenuPolicy(Qt::NoContextMenu);
        Base::setFocusPolicy(Qt::StrongFocus);
        // Without tracking Qt sends moves only while a button is down, and ReportMove would have
        // nothing to pass on.
        Base::setMouseTracking(true);
    }

    Impl* mImpl; // not owned; null once the field has gone

protected:
    bool event(QEvent* e) override
    {
        // Accepting a ShortcutOverride makes Qt deliver the same key as an ordinary KeyPress,
        // which then goes through Key.
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Key equivalents belong to the framework, never to Qt's shortcuts.
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            Key(static_cast<QKeyEvent*>(e));
            return true;
        default:
            return Base::event(e);
        }
    }

    // Refusing to move the focus lets QWidget hand Tab to the normal key handling instead.
    bool focusNextPrevChild(bool) override { return false; }

    void focusInEvent(QFocusEvent* e) override
    {
        Base::focusInEvent(e);
        if (mImpl && mImpl->mDelegate && !mImpl->mBegan) {
            // Set before the call, so that a focus change made by the delegate inside BeganEditing
            // cannot announce it twice.
            mImpl->mBegan = true;
            mImpl->mDelegate->BeganEditing();
        }
    }

    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

    // Typed text of a field of several lines passes the filter here; one line uses the
    // validator, which sees every change.
    virtual void NativeKey(QKeyEvent* e) { Base::event(e); }

    // Moves without a button go on to the content view, so the framework keeps tracking the
    // cursor over the field.
    void ReportMove(QMouseEvent* e)
    {
        QWidget* content = mImpl ? mImpl->mContent.data() : nullptr;
        // With a button down the move is a selection drag, which belongs to the field alone.
        if (!content || e->buttons() != Qt::NoButton)
            return;
        // The event is rebuilt because its local position is relative to the field; the global one
        // is mapped into the content view.
        QMouseEvent move(QEvent::MouseMove, content->mapFromGlobal(e->globalPosition()),
                         e->globalPosition(), Qt::NoButton, Qt::NoButton, e->modifiers());
        QCoreApplication::sendEvent(content, &move);
    }

private:
    // Takes a key through three stations: the content view, the delegate's PerformsKey (asked for
    // presses only), and NativeKey, where the Qt widget acts on it. Key releases skip the second
    // station.
    void Key(QKeyEvent* e)
    {
        QPointer<QWidget> self(this);
        QWidget* content = mImpl ? mImpl->mContent.data() : nullptr;
        if (content) {
            // The framework sees the key first, as if the field were not there.
            QCoreApplication::sendEvent(content, e);
        }
        // The content view's handling can end the field: self turns null if the widget was
        // deleted, and mImpl is null if the PlatformTextField was destroyed while the widget waits
        // for its deferred deletion.
        if (!self || !mImpl || !mImpl->mDelegate)
            return;
        const bool press = e->type() == QEvent::KeyPress;
        if (!press || mImpl->mDelegate->PerformsKey()) {
            if (self)
                NativeKey(e);
        }
        // An ignored key would travel on to the content view a second time.
        e->accept();
    }
};

class LineWidget final : public FieldWidget<QLineEdit> {
public:
    using FieldWidget::FieldWidget;

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseMoveEvent(e);
        ReportMove(e);
    }
};

class MultiWidget final : public FieldWidget<QTextEdit> {
public:
    MultiWidget(Impl* impl, QWidget* parent) : FieldWidget(impl, parent)
    {
        // Text starts as far right as a line edit's, where the pane draws it while not editing.
        setViewportMargins(kLineEditTextInset, 0, 0, 0);
    }

protected:
    // A refused press is dropped and a rewritten one is inserted as text: if the filter turns "a"
    // into "A", the cursor inserts "A" over the selection and QTextEdit does not see the key. An
    // unchanged press goes on as the original event, which keeps Qt's own key handling.
    void NativeKey(QKeyEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            QString typed = TypedText(e);
            if (!typed.isEmpty()) {
                const QString proposed = typed;
                if (!mImpl->Filter(typed))
                    return;
                if (typed != proposed) {
                    textCursor().insertText(typed);
                    ensureCursorVisible();
                    return;
                }
            }
        }
        // Releases, commands and navigation keys also end up here, unfiltered.
        QTextEdit::event(e);
    }

    // Filters only the committed text of an input method; the text still being composed passes as
    // it is.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        QString commit = e->commitString();
        if (commit.isEmpty() || !mImpl) {
            QTextEdit::inputMethodEvent(e);
            return;
        }
        const QString proposed = commit;
        // A refused commit becomes empty, but the event is still delivered below, so the
        // composition shown in the field is brought up to date.
        if (!mImpl->Filter(commit))
            commit.clear();
        if (commit == proposed) {
            QTextEdit::inputMethodEvent(e);
            return;
        }
        // The event's commit text is replaced in a copy that keeps the composition, its attributes
        // and the replacement range.
        QInputMethodEvent filtered(e->preeditString(), e->attributes());
        filtered.setCommitString(commit, e->replacementStart(), e->replacementLength());
        QTextEdit::inputMethodEvent(&filtered);
    }

    // Qt asks this before it takes a paste or a drop, so content without a text form, such as a
    // bare image, is turned away.
    bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }

    // Paste, drops and the middle-click paste all come here.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText())
            return;
        QString text = source->text();
        if (mImpl && !mImpl->Filter(text))
            return;
        // Only the plain text was read from the source, so pasted formatting is lost; a selection
        // is replaced.
        textCursor().insertText(text);
        ensureCursorVisible();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        QTextEdit::mouseMoveEvent(e);
        ReportMove(e);
    }
};

// The filter of a one-line field: the text a change inserts is what differs from the text
// before it; that part passes the delegate's filter.
class FilterValidator final : public QValidator {
public:
    FilterValidator(LineWidget* owner) : QValidator(owner), mOwner(owner) {}

    // Finds the inserted part by stripping what the old and new text share at both ends. From
    // "hello" to "heXllo" the prefix is 2 and the suffix 3, leaving "X". If the filter makes that
    // "xy", the input becomes "hexyllo" with the cursor at 4.
    State validate(QString& input, int& pos) const override
    {
        Impl* impl = mOwner->mImpl;
        // A text rewritten below can come back for validation; matching it against mFiltered keeps
        // the filter from running over its own result.
        if (!impl || !impl->mDelegate || impl->mSettingText || input == impl->mFiltered)
            return Acceptable;
        const QString& old = impl->mLastText;
        const qsizetype most = std::min(input.size(), old.size());
        qsizetype prefix = 0;
        while (prefix < most && input[prefix] == old[prefix])
            ++prefix;
        qsizetype suffix = 0;
        // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix is 2 and the
        // limit here is 0, leaving one inserted "a"; without the limit the suffix would be 2 and
        // the inserted length -1.
        while (suffix < most - prefix &&
               input[input.size() - 1 - suffix] == old[old.size() - 1 - suffix])
            ++suffix;
        QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        // A pure deletion, such as "abc" to "ac", inserts nothing and does not ask the filter.
        if (inserted.isEmpty())
            return Acceptable;
        const QString proposed = inserted;
        // On Invalid, QLineEdit goes back to the text it had before the edit.
        if (!impl->Filter(inserted))
            return Invalid;
        if (inserted != proposed) {
            input = input.left(prefix) + inserted + input.right(suffix);
            pos = int(prefix + inserted.size());
            impl->mFiltered = input;
        }
        return Acceptable;
    }

private:
    LineWidget* mOwner; // the validator's parent
};

}  // namespace

// Builds the widget as a child of the content view's widget and wraps it; null when the view has
// none. Nothing here keeps or deletes the returned object.
PlatformTextField* PlatformTextField::Create(PlatformContentView* view,
                                             const PlatformTextFieldSpec& spec,
                                             PlatformTextFieldDelegate* delegate)
{
    QWidget* content = view ? PlatformContentViewAccess::Widget(view) : nullptr;
    if (!content)
        return nullptr;
    auto* impl = new Impl;
    impl->mDelegate = delegate;
    impl->mContent = content;
    QWidget* widget;
    if (spec.mMultiLine) {
        auto* multi = new MultiWidget(impl, content);
        multi->setAcceptRichText(false);
        multi->setFrameShape(QFrame::NoFrame);
        // The bars are hidden but still hold the scroll position, which ScrollOffset reads and
        // ScrollTo sets.
        multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        multi->setLineWrapMode(spec.mWraps ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        multi->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        multi->setTabChangesFocus(false);
        // The default document margin would otherwise add to the viewport margin set in
        // MultiWidget's constructor.
        multi->document()->setDocumentMargin(0);
        // The widget outlives the field by a turn of the loop: its signals look for the
        // field through it.
        QObject::connect(multi, &QTextEdit::textChanged, multi, [multi] {
            if (multi->mImpl)
                multi->mImpl->Changed();
        });
        auto scrolled = [multi](int) {
            if (multi->mImpl && multi->mImpl->mDelegate)
                multi->mImpl->mDelegate->ScrollChanged();
        };
        QObject::connect(multi->horizontalScrollBar(), &QScrollBar::valueChanged, multi, scrolled);
        QObject::connect(multi->verticalScrollBar(), &QScrollBar::valueChanged, multi, scrolled);
        impl->mMulti = multi;
        widget = multi;
    } else {
        auto* line = new LineWidget(impl, content);
        line->setFrame(false);
        line->setTextMargins(0, 0, 0, 0);
        // The validator is a child of the line edit and is deleted with it.
        line->setValidator(new FilterValidator(line));
        if (spec.mPassword)
            line->setEchoMode(QLineEdit::Password);
        QObject::connect(line, &QLineEdit::textChanged, line, [line](const QString&) {
            if (line->mImpl)
                line->mImpl->Changed();
        });
        impl->mLine = line;
        widget = line;
    }
    widget->setContentsMargins(0, 0, 0, 0);
    widget->setAutoFillBackground(true);
    // The content view made its new child transparent for the mouse; a live field takes clicks.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !spec.mTakesClicks);
    // Stays hidden until SetFrame or Focus shows it.
    widget->hide();
    impl->mWidget = widget;
    return new PlatformTextField(impl);
}

// The order matters. The delegate is cut off first, so that the signals and focus changes caused
// below do not reach it; then the widget's pointer to the Impl is cleared, because the widget
// outlives it.
PlatformTextField::~PlatformTextField()
{
    mImpl->mDelegate = nullptr;
    if (QWidget* widget = mImpl->mWidget) {
        if (mImpl->mLine)
            static_cast<LineWidget*>(mImpl->mLine)->mImpl = nullptr;
        else
            static_cast<MultiWidget*>(mImpl->mMulti)->mImpl = nullptr;
        // Read before hide(), which takes the focus away.
        const bool focused = widget->hasFocus();
        widget->hide();
        if (focused && mImpl->mContent)
            mImpl->mContent->setFocus(Qt::OtherFocusReason);
        // Deferred because this destructor can run inside one of the widget's own event handlers,
        // for example when a key makes the delegate end the field.
        widget->deleteLater();
    }
    delete mImpl;
}

void PlatformTextField::SetFrame(const PlatformRect& rect)
{
    if (QWidget* widget = mImpl->mWidget) {
        // The edges are exclusive: left 10 and right 110 give a width of 100. A reversed rectangle
        // gets size 0 instead of a negative one.
        widget->setGeometry(rect.mLeft, rect.mTop, std::max(0, rect.mRight - rect.mLeft),
                            std::max(0, rect.mBottom - rect.mTop));
        widget->show();
    }
}

PlatformRect PlatformTextField::Frame() const
{
    const QWidget* widget = mImpl->mWidget;
    if (!widget)
        return {};
    const QRect g = widget->geometry();
    // Adds the width instead of calling QRect::right(), which is one less, so that SetFrame and
    // Frame agree.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void PlatformTextField::SetFont(const PlatformFont& font)
{
    const QFont qfont = PlatformFontAccess::Get(font);
    if (mImpl->mLine)
        mImpl->mLine->setFont(qfont);
    if (mImpl->mMulti) {
        mImpl->mMulti->setFont(qfont);
        // The document lays out its text with its own default font, so both are set.
        mImpl->mMulti->document()->setDefaultFont(qfont);
    }
}

void PlatformTextField::SetColors(const PlatformRGBA& text, const PlatformRGBA& background)
{
    QWidget* widget = mImpl->mWidget;
    if (!widget)
        return;
    auto qcolor = [](const PlatformRGBA& c) {
        return QColor::fromRgbF(c.mRed, c.mGreen, c.mBlue, c.mAlpha);
    };
    QPalette palette = widget->palette();
    // Both groups get the same colours, so the field looks alike whether its window is active or
    // not; the Disabled group keeps its own.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, qcolor(text));
        palette.setColor(group, QPalette::Base, qcolor(background));
        palette.setColor(group, QPalette::Window, qcolor(background));
    }
    widget->setPalette(palette);
    if (mImpl->mMulti)
        mImpl->mMulti->setTextColor(qcolor(text));
}

std::string PlatformTextField::Text() const
{
    if (mImpl->mLine)
        return mImpl->mLine->text().toStdString();
    if (mImpl->mMulti)
        return mImpl->mMulti->toPlainText().toStdString();
    return {};
}

void PlatformTextField::SetText(const std::string& utf8)
{
    // The change signal fires inside the setter, so Changed still records the new text for the
    // validator while the flag keeps the delegate out.
    mImpl->mSettingText = true;
    const QString text = QString::fromStdString(utf8);
    if (mImpl->mLine)
        mImpl->mLine->setText(text);
    if (mImpl->mMulti)
        mImpl->mMulti->setPlainText(text);
    mImpl->mSettingText = false;
}

bool PlatformTextField::Focus()
{
    QWidget* widget = mImpl->mWidget;
    if (!widget)
        return false;
    // A hidden widget cannot take the focus at once, so it is shown first.
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
    // In a window that is not active, Qt grants the focus only on activation, so this can be false
    // although the request stands.
    return widget->hasFocus();
}

bool PlatformTextField::HasFocus() const
{
    const QWidget* widget = mImpl->mWidget;
    return widget && widget->hasFocus();
}

void PlatformTextField::SelectAll()
{
    if (mImpl->mLine)
        mImpl->mLine->selectAll();
    if (mImpl->mMulti)
        mImpl->mMulti->selectAll();
}

// Positions count UTF-16 units, not bytes of the UTF-8 that Text returns. Without a selection,
// start is the caret and length 0.
void PlatformTextField::Selection(int32_t& start, int32_t& length) const
{
    start = 0;
    length = 0;
    if (QLineEdit* line = mImpl->mLine) {
        // Checked because selectionStart() is -1 when nothing is selected.
        if (line->hasSelectedText()) {
            start = line->selectionStart();
            length = line->selectionLength();
        } else {
            start = line->cursorPosition();
        }
    } else if (QTextEdit* multi = mImpl->mMulti) {
        const QTextCursor cursor = multi->textCursor();
        start = cursor.selectionStart();
        length = cursor.selectionEnd() - cursor.selectionStart();
    }
}

// Counts UTF-16 units like Selection: "é" as one character is 1 here but 2 bytes in Text.
int32_t PlatformTextField::Length() const
{
    if (mImpl->mLine)
        return int32_t(mImpl->mLine->text().size());
    if (mImpl->mMulti)
        return int32_t(mImpl->mMulti->toPlainText().size());
    return 0;
}

void PlatformTextField::Cut()
{
    // QLineEdit neither cuts nor copies unless its echo mode is Normal, so a password field leaves
    // the clipboard alone.
    if (mImpl->mLine)
        mImpl->mLine->cut();
    if (mImpl->mMulti)
        mImpl->mMulti->cut();
}

void PlatformTextField::Copy()
{
    if (mImpl->mLine)
        mImpl->mLine->copy();
    if (mImpl->mMulti)
        mImpl->mMulti->copy();
}

void PlatformTextField::Paste()
{
    // Pasted text still meets the delegate's filter: here through FilterValidator, in a field of
    // several lines through insertFromMimeData.
    if (mImpl->mLine)
        mImpl->mLine->paste();
    if (mImpl->mMulti)
        mImpl->mMulti->paste();
}

void PlatformTextField::Delete()
{
    if (QLineEdit* line = mImpl->mLine) {
        // Without a selection del() would remove the character after the caret; this method
        // removes selected text only.
        if (line->hasSelectedText())
            line->del();
    } else if (QTextEdit* multi = mImpl->mMulti) {
        QTextCursor cursor = multi->textCursor();
        cursor.removeSelectedText();
        // textCursor() returns a copy, so the caret follows the edit only once the cursor is set
        // back.
        multi->setTextCursor(cursor);
    }
}

// A one-line field reports 0, 0, even when its text is scrolled sideways.
void PlatformTextField::ScrollOffset(int32_t& x, int32_t& y) const
{
    x = 0;
    y = 0;
    if (QTextEdit* multi = mImpl->mMulti) {
        x = multi->horizontalScrollBar()->value();
        y = multi->verticalScrollBar()->value();
    }
}

void PlatformTextField::ScrollTo(int32_t x, int32_t y)
{
    if (QTextEdit* multi = mImpl->mMulti) {
        // Values are held to the bar's range. Each bar that really moves reports ScrollChanged, so
        // one call can report twice.
        multi->horizontalScrollBar()->setValue(x);
        multi->verticalScrollBar()->setValue(y);
    }
}

// Replays a left click at a global screen position. The events go straight to the widget, so this
// also works for a field made without mTakesClicks.
void PlatformTextField::ClickAt(int32_t x, int32_t y, uint32_t modifiers)
{
    // A QTextEdit receives its mouse events through the viewport, not through its own frame.
    QWidget* target = mImpl->mMulti ? mImpl->mMulti->viewport() : mImpl->mWidget.data();
    if (!target)
        return;
    const QPointF global(x, y);
    const QPointF local = target->mapFromGlobal(global);
    const Qt::KeyboardModifiers qtModifiers = QtModifiers(modifiers);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      qtModifiers);
    QCoreApplication::sendEvent(target, &press);
    // The held buttons are empty here because Qt gives the state after the release; without this
    // event the widget would still take the button as down.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        qtModifiers);
    QCoreApplication::sendEvent(target, &release);
}

// The pointer is borrowed, and null once the widget has been deleted.
QWidget* PlatformTextFieldAccess::Widget(const PlatformTextField* field)
{
    return field ? field->mImpl->mWidget.data() : nullptr;
}
