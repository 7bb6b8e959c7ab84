/*
 * Wraps Qt widgets as controls whose mouse input comes from the owner instead of from Qt. Create
 * makes a widget and connects its user signal to the delegate; PlaceIn or PlaceInClip gives it a
 * parent and shows it. A press, its moves and its release are passed in by the Track methods,
 * which send synthetic mouse events through SendTracked, and the delegate's action can run inside
 * those calls. Dispose may therefore arrive while one is running, and the object is then freed
 * only when the outermost call returns. Widgets are held by QPointer, so methods still answer
 * after Qt has destroyed one with its parent.
 */
#include "platform/PlatformControl.h"

#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformControlQt.h"
#include "platform/PlatformFontQt.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformPainterQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The scroll bar's knob in Qt's integer range: its place in steps of 1 / kKnobSteps, the part
// it fills as a page step. Pages beyond kMaxPage fill the slot (Qt's range collapses to 0).
constexpr int kKnobSteps = 1 << 16;
// This is 16 times the knob's range, reached at a proportion of 16/17, about 0.94; anything larger
// is shown as a full slot.
constexpr double kMaxPage = double(1 << 20);

// Wheel events and Qt's own context menus never reach a control: the framework has them.
class InputFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here, before the widget's own handler; all other events pass.
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::Wheel || e->type() == QEvent::ContextMenu;
    }
};

// Makes the bare widget for a kind, without a parent, so it is on no window until placed. Null
// when the allocation fails or the kind has no case here.
QWidget* MakeWidget(PlatformControlKind kind)
{
    switch (kind) {
    case PlatformControlKind::kPushButton:
        return new (std::nothrow) QPushButton;
    case PlatformControlKind::kStateButton: {
        auto* button = new (std::nothrow) QPushButton;
        if (button) {
            button->setFlat(true);
            button->setCheckable(true);
        }
        return button;
    }
    case PlatformControlKind::kCheckBox:
        return new (std::nothrow) QCheckBox;
    case PlatformControlKind::kSlider: {
        auto* slider = new (std::nothrow) QSlider(Qt::Horizontal);
        if (slider)
            slider->setRange(0, 1);
        return slider;
    }
    case PlatformControlKind::kPopUp:
        return new (std::nothrow) QComboBox;
    case PlatformControlKind::kScrollBar:
        return new (std::nothrow) QScrollBar(Qt::Vertical);
    case PlatformControlKind::kProgressBar: {
        auto* bar = new (std::nothrow) QProgressBar;
        if (bar) {
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
        }
        return bar;
    }
    }
    return nullptr;
}

// x and y are global screen coordinates; a QMouseEvent needs both these and the widget's own.
QPointF LocalOf(QWidget* widget, double x, double y)
{
    return widget->mapFromGlobal(QPointF(x, y));
}

}  // namespace

// The state behind a control. The signal lambdas made in Create hold a raw pointer to it, so they
// must be disconnected before it is freed.
struct PlatformControl::Impl {
    PlatformControlKind mKind = PlatformControlKind::kPushButton;
    QPointer<QWidget> mWidget;
    PlatformControlDelegate* mDelegate = nullptr; // not owned
    // Set by a press and cleared by the release, by Dispose, or when the press opened a pop-up.
    bool mTracking = false;
    int mDepth = 0;          // tracking calls running; a dispose meanwhile waits for them
    bool mDisposed = false;
    // The part of the last scroll action; it stays until the next one.
    ScrollPart mPart = kPartNone;
    // The knob as last set, kept exactly: Qt's range holds it only in steps.
    double mKnob = 0;
    int mKnobValue = 0;   // the Qt value mKnob was set as
    // The share of the slot the knob fills, 0 to 1.
    double mProportion = 1;

    void Act()
    {
        if (mDelegate)
            mDelegate->ControlAction();
    }
    // The three casts pick the widget family: they give null for other kinds, which makes the
    // setters built on them do nothing there. Button covers push buttons, state buttons and check
    // boxes; Slider covers sliders and scroll bars.
    QAbstractButton* Button() const { return qobject_cast<QAbstractButton*>(mWidget.data()); }
    QAbstractSlider* Slider() const { return qobject_cast<QAbstractSlider*>(mWidget.data()); }
    QComboBox* PopUp() const { return qobject_cast<QComboBox*>(mWidget.data()); }
    void ApplyKnob();
    void OnScrollAction(int action);
};

struct PlatformClipView::Impl {
    QPointer<QWidget> mWidget;
};

// Carries mKnob and mProportion over to Qt's integers. Qt draws the knob as page / (range + page)
// of the slot, so a proportion p needs a page of p / (1 - p) ranges: 0.2 gives 0.25 * 65536 =
// 16384, and 16384 / 81920 is 0.2 again. A proportion of 1 would divide by zero and is sent
// straight to the full-slot case.
void PlatformControl::Impl::ApplyKnob()
{
    auto* bar = qobject_cast<QScrollBar*>(mWidget.data());
    if (!bar)
        return;
    const double page =
        mProportion >= 1 ? kMaxPage + 1 : mProportion / (1 - mProportion) * kKnobSteps;
    const QSignalBlocker blocker(bar);
    if (page > kMaxPage) {
        bar->setRange(0, 0);
        bar->setPageStep(kKnobSteps);
        mKnobValue = 0;
    } else {
        // The range goes before the value, because Qt clamps the value to it: coming from a full
        // slot (0 to 0), any value set first would end as 0.
        bar->setRange(0, kKnobSteps);
        // At least 1, so a proportion of 0 still leaves a valid page step.
        bar->setPageStep(std::max(1, int(std::lround(page))));
        mKnobValue = int(std::lround(mKnob * kKnobSteps));
    }
    bar->setValue(mKnobValue);
}

// Runs on actionTriggered, when Qt has already moved the slider position but not yet the value.
// Putting the position back to the value therefore cancels line and page steps, while a drag keeps
// the position the user gave it. Other actions, such as a jump to an end, are cancelled and not
// reported.
void PlatformControl::Impl::OnScrollAction(int action)
{
    auto* bar = qobject_cast<QScrollBar*>(mWidget.data());
    if (!bar)
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: mPart = kPartLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: mPart = kPartLineDown; break;
    case QAbstractSlider::SliderPageStepSub: mPart = kPartPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: mPart = kPartPageDown; break;
    case QAbstractSlider::SliderMove: mPart = kPartKnob; break;
    default: mPart = kPartNone; break;
    }
    // The part is only reported; where the knob goes is the owner's decision.
    if (mPart != kPartKnob)
        bar->setSliderPosition(bar->value());
    // Last on purpose: the delegate may dispose of the control, and outside a tracking call that
    // frees this object at once.
    if (mPart != kPartNone)
        Act();
}

// Null when something could not be allocated. The caller ends the control with Dispose, which also
// detaches and frees the widget.
PlatformControl* PlatformControl::Create(PlatformControlKind kind)
{
    auto* impl = new (std::nothrow) Impl;
    if (!impl)
        return nullptr;
    QWidget* widget = MakeWidget(kind);
    auto* control = widget ? new (std::nothrow) PlatformControl(impl) : nullptr;
    if (!control) {
        delete widget;
        delete impl;
        return nullptr;
    }
    impl->mKind = kind;
    impl->mWidget = widget;
    // Qt delivers no real mouse events to the widget; those sent straight to it by SendTracked
    // still arrive.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter is a child of the widget and goes with it.
    widget->installEventFilter(new InputFilter(widget));
    widget->resize(1, 1);
    // Only signals that can come from the user are connected. State buttons and progress bars
    // report nothing, so their owner has to change them itself.
    switch (kind) {
    case PlatformControlKind::kPushButton:
    case PlatformControlKind::kCheckBox:
        QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked,
                         widget, [impl] { impl->Act(); });
        break;
    case PlatformControlKind::kSlider:
        // valueChanged also follows a program's setValue, which is why SetValue and SetRange block
        // signals.
        QObject::connect(static_cast<QSlider*>(widget), &QSlider::valueChanged, widget,
                         [impl] { impl->Act(); });
        break;
    case PlatformControlKind::kPopUp:
        // activated comes only from a choice by the user, including choosing the current item
        // again.
        QObject::connect(static_cast<QComboBox*>(widget), &QComboBox::activated, widget,
                         [impl] { impl->Act(); });
        break;
    case PlatformControlKind::kScrollBar:
        QObject::connect(static_cast<QScrollBar*>(widget), &QScrollBar::actionTriggered, widget,
                         [impl](int action) { impl->OnScrollAction(action); });
        // Gives the new bar the knob's starting values, 0 and 1, which fill the slot.
        impl->ApplyKnob();
        break;
    default:
        break;
    }
    return control;
}

PlatformControl::~PlatformControl()
{
    delete mImpl;
}

// Ends the control; the caller must not use the pointer afterwards. The delegate is dropped first,
// so no action reaches it from here on.
void PlatformControl::Dispose()
{
    mImpl->mDelegate = nullptr;
    mImpl->mTracking = false;
    if (QWidget* widget = mImpl->mWidget) {
        // The lambdas hold the impl: they must not outlive it.
        QObject::disconnect(widget, nullptr, widget, nullptr);
        widget->hide();
        widget->setParent(nullptr);
        // Deferred because the widget may be the sender of the signal being handled right now.
        widget->deleteLater();
    }
    // A SendTracked call further up the stack still uses this object, so it does the delete
    // instead.
    if (mImpl->mDepth > 0) {
        mImpl->mDisposed = true;
        return;
    }
    delete this;
}

// Sends an event and survives a Dispose made while it is handled. For example, a release triggers
// the action, the delegate calls Dispose at depth 1, which only sets mDisposed; back here the
// depth drops to 0 and the object is deleted. False means the event was not sent or the object is
// gone, so callers must not touch members after it. In a nested call only the outermost one
// deletes.
bool PlatformControl::SendTracked(QEvent* event)
{
    QWidget* widget = mImpl->mWidget;
    if (!widget || mImpl->mDisposed)
        return false;
    ++mImpl->mDepth;
    QCoreApplication::sendEvent(widget, event);
    if (--mImpl->mDepth == 0 && mImpl->mDisposed) {
        delete this;
        return false;
    }
    return true;
}

void PlatformControl::SetDelegate(PlatformControlDelegate* delegate)
{
    mImpl->mDelegate = delegate;
}

PlatformControlKind PlatformControl::Kind() const
{
    return mImpl->mKind;
}

namespace {

// Without a widget or a parent nothing changes, and the control stays where it was.
void PlaceWidget(QWidget* widget, QWidget* parent, const PlatformRect& frame)
{
    if (!widget || !parent)
        return;
    // Reparenting hides a widget, so it is done only when the parent differs, and show has to
    // follow it.
    if (widget->parentWidget() != parent)
        widget->setParent(parent);
    widget->setGeometry(frame.mLeft, frame.mTop, frame.mRight - frame.mLeft,
                        frame.mBottom - frame.mTop);
    widget->show();
}

}  // namespace

void PlatformControl::PlaceIn(PlatformContentView* host, const PlatformRect& frame)
{
    PlaceWidget(mImpl->mWidget, host ? PlatformContentViewAccess::Widget(host) : nullptr, frame);
}

void PlatformControl::PlaceInClip(PlatformClipView* clip, const PlatformRect& frame)
{
    PlaceWidget(mImpl->mWidget, clip ? clip->mImpl->mWidget.data() : nullptr, frame);
}

void PlatformControl::SetSize(int32_t width, int32_t height)
{
    if (QWidget* widget = mImpl->mWidget)
        widget->resize(width, height);
}

// Takes the widget out without ending the control; PlaceIn or PlaceInClip can bring it back.
void PlatformControl::RemoveFromWindow()
{
    QWidget* widget = mImpl->mWidget;
    if (!widget || !widget->parentWidget())
        return;
    widget->hide();
    widget->setParent(nullptr);
}

// isHidden looks only at the widget's own state, so a control placed in a window that is not shown
// yet counts as in it.
bool PlatformControl::IsInWindow() const
{
    QWidget* widget = mImpl->mWidget;
    return widget && widget->parentWidget() && !widget->isHidden();
}

bool PlatformControl::IsInClip(const PlatformClipView* clip) const
{
    QWidget* widget = mImpl->mWidget;
    return widget && clip && widget->parentWidget() &&
           widget->parentWidget() == clip->mImpl->mWidget.data();
}

bool PlatformControl::IsDirectlyIn(const PlatformContentView* host) const
{
    QWidget* widget = mImpl->mWidget;
    return widget && host && widget->parentWidget() &&
           widget->parentWidget() == PlatformContentViewAccess::Widget(host);
}

PlatformRect PlatformControl::Frame() const
{
    QWidget* widget = mImpl->mWidget;
    if (!widget)
        return {};
    const QRect g = widget->geometry();
    // Edges are exclusive, matching what PlaceWidget takes: x 10 and width 20 give a right edge of
    // 30, where QRect::right would say 29.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void PlatformControl::SetEnabled(bool enabled)
{
    if (QWidget* widget = mImpl->mWidget)
        widget->setEnabled(enabled);
}

bool PlatformControl::IsEnabled() const
{
    QWidget* widget = mImpl->mWidget;
    return widget && widget->isEnabled();
}

void PlatformControl::SetFont(const PlatformFont& font)
{
    if (QWidget* widget = mImpl->mWidget)
        widget->setFont(PlatformFontAccess::Get(font));
}

void PlatformControl::SetTitle(const char* utf8)
{
    if (QAbstractButton* button = mImpl->Button())
        button->setText(QString::fromUtf8(utf8 ? utf8 : ""));
}

// For a pop-up this is the text of the selected item, empty when none is selected.
std::string PlatformControl::Title() const
{
    if (QAbstractButton* button = mImpl->Button())
        return button->text().toStdString();
    if (QComboBox* popUp = mImpl->PopUp())
        return popUp->currentText().toStdString();
    return {};
}

PlatformSize PlatformControl::NaturalSize() const
{
    QWidget* widget = mImpl->mWidget;
    if (!widget)
        return {};
    const QSize hint = widget->sizeHint();
    // Qt answers -1 for a widget without a recommended size; that becomes 0.
    return {std::max(0, hint.width()), std::max(0, hint.height())};
}

// Draws the control as it looks now, at its current size, with its top-left corner at x, y in the
// painter's coordinates. The control need not be in a window.
void PlatformControl::RenderInto(PlatformPainter& painter, int32_t x, int32_t y)
{
    QWidget* widget = mImpl->mWidget;
    QPainter* qpainter = PlatformPainterAccess::Get(painter);
    if (!widget || !qpainter)
        return;
    // A widget that was never shown has not had its style applied yet; without this it could draw
    // unstyled.
    widget->ensurePolished();
    // Through a bitmap of its own, drawn over what is there: the painter, which is painting
    // another widget, keeps its clip and transform exactly as the caller set them.
    const QSize size = widget->size();
    if (size.isEmpty())
        return;
    // The bitmap has the target's pixel density: a 100 by 20 control at ratio 2 is rendered at 200
    // by 40 and drawn back at 100 by 20, so it stays sharp.
    const qreal ratio = qpainter->device() ? qpainter->device()->devicePixelRatioF() : 1.0;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the widget's background, so what is already painted shows
    // through.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    qpainter->drawImage(QPointF(x, y), image);
}

// Changes only the pressed look; setDown does not emit clicked, so the delegate is not called.
void PlatformControl::SetHighlighted(bool highlighted)
{
    if (QAbstractButton* button = mImpl->Button())
        button->setDown(highlighted);
}

void PlatformControl::SetDefaultLook(bool isDefault)
{
    if (auto* button = qobject_cast<QPushButton*>(mImpl->mWidget.data()))
        button->setDefault(isDefault);
}

void PlatformControl::SetOn(bool on)
{
    if (QAbstractButton* button = mImpl->Button()) {
        const QSignalBlocker blocker(button);
        button->setChecked(on);
    }
}

bool PlatformControl::IsOn() const
{
    QAbstractButton* button = mImpl->Button();
    return button && button->isChecked();
}

// A null or invalid image removes the icon.
void PlatformControl::SetImage(const PlatformImage* image)
{
    QAbstractButton* button = mImpl->Button();
    if (!button)
        return;
    if (!image || !image->IsValid()) {
        button->setIcon(QIcon());
        return;
    }
    const QImage& pixels = PlatformImageAccess::Get(*image);
    button->setIcon(QIcon(QPixmap::fromImage(pixels)));
    // Qt would otherwise scale a larger picture down to the style's icon size.
    button->setIconSize(pixels.size());
}

void PlatformControl::SetRange(int32_t minimum, int32_t maximum)
{
    if (QAbstractSlider* slider = mImpl->Slider()) {
        const QSignalBlocker blocker(slider);
        // A maximum below the minimum gives a range of one value: 5 and 2 become 5 to 5. Qt moves
        // the current value into the new range, without a signal.
        slider->setRange(minimum, std::max(minimum, maximum));
    }
}

int32_t PlatformControl::Value() const
{
    QAbstractSlider* slider = mImpl->Slider();
    return slider ? slider->value() : 0;
}

void PlatformControl::SetValue(int32_t value)
{
    if (QAbstractSlider* slider = mImpl->Slider()) {
        const QSignalBlocker blocker(slider);
        slider->setValue(value);
    }
}

void PlatformControl::SetVertical(bool vertical)
{
    if (QAbstractSlider* slider = mImpl->Slider())
        slider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
}

bool PlatformControl::IsVertical() const
{
    QAbstractSlider* slider = mImpl->Slider();
    return slider && slider->orientation() == Qt::Vertical;
}

// Qt's position is compared with the value last set, so an untouched knob reads back without
// rounding. Set to 0.3 it is 19661 in Qt, which divided by 65536 would come back as 0.300003;
// mKnob still has 0.3. Once the user has dragged it elsewhere, the steps are all there is. With a
// full slot Qt's range is empty and mKnob is the answer.
double PlatformControl::KnobPosition() const
{
    QAbstractSlider* bar = mImpl->Slider();
    if (!bar || mImpl->mKind != PlatformControlKind::kScrollBar)
        return 0;
    // Where the user put the knob, or exactly where it was set.
    if (bar->sliderPosition() == mImpl->mKnobValue || bar->maximum() <= bar->minimum())
        return mImpl->mKnob;
    return std::clamp(double(bar->sliderPosition()) / kKnobSteps, 0.0, 1.0);
}

void PlatformControl::SetKnobPosition(double position)
{
    if (mImpl->mKind != PlatformControlKind::kScrollBar)
        return;
    // Kept even while the knob fills the slot, so the place returns when the proportion shrinks.
    mImpl->mKnob = std::clamp(position, 0.0, 1.0);
    mImpl->ApplyKnob();
}

double PlatformControl::KnobProportion() const
{
    return mImpl->mKind == PlatformControlKind::kScrollBar ? mImpl->mProportion : 0;
}

void PlatformControl::SetKnobProportion(double proportion)
{
    if (mImpl->mKind != PlatformControlKind::kScrollBar)
        return;
    mImpl->mProportion = std::clamp(proportion, 0.0, 1.0);
    mImpl->ApplyKnob();
}

// When not continuous, Qt holds back the value during a drag, so a slider's action comes once, on
// release.
void PlatformControl::SetContinuous(bool continuous)
{
    if (QAbstractSlider* slider = mImpl->Slider())
        slider->setTracking(continuous);
}

// Meant to be read from the delegate's action, where it names what the user hit; kPartNone before
// any scroll action.
PlatformControl::ScrollPart PlatformControl::HitPart() const
{
    return mImpl->mPart;
}

int32_t PlatformControl::CountItems() const
{
    QComboBox* popUp = mImpl->PopUp();
    return popUp ? popUp->count() : 0;
}

// Qt brings the index into range: one past the end appends, a negative one goes first. A null
// title is inserted as an empty one.
void PlatformControl::InsertItem(const char* utf8, int32_t index)
{
    if (QComboBox* popUp = mImpl->PopUp()) {
        const QSignalBlocker blocker(popUp);
        popUp->insertItem(index, QString::fromUtf8(utf8 ? utf8 : ""));
    }
}

void PlatformControl::InsertSeparator(int32_t index)
{
    // Qt's separator is an item of its own, so indexes count it as the framework does.
    if (QComboBox* popUp = mImpl->PopUp()) {
        const QSignalBlocker blocker(popUp);
        popUp->insertSeparator(index);
    }
}

void PlatformControl::RemoveAllItems()
{
    if (QComboBox* popUp = mImpl->PopUp()) {
        const QSignalBlocker blocker(popUp);
        popUp->clear();
    }
}

std::string PlatformControl::ItemTitle(int32_t index) const
{
    QComboBox* popUp = mImpl->PopUp();
    // An index out of range gives an empty string, the same as an item without a title.
    if (!popUp || index < 0 || index >= popUp->count())
        return {};
    return popUp->itemText(index).toStdString();
}

void PlatformControl::SelectItem(int32_t index)
{
    if (QComboBox* popUp = mImpl->PopUp()) {
        const QSignalBlocker blocker(popUp);
        popUp->setCurrentIndex(index);
    }
}

// -1 when nothing is selected or the control is not a pop-up.
int32_t PlatformControl::SelectedItem() const
{
    QComboBox* popUp = mImpl->PopUp();
    return popUp ? popUp->currentIndex() : -1;
}

// Zero, or a negative maximum that becomes zero, gives a range of 0 to 0, which Qt shows as a busy
// indicator.
void PlatformControl::SetMaximum(int32_t maximum)
{
    if (auto* bar = qobject_cast<QProgressBar*>(mImpl->mWidget.data()))
        bar->setRange(0, std::max(0, maximum));
}

// Starts tracking with a left press at the event's global position. True asks the caller to go on
// with TrackMove and TrackRelease; false means there is nothing to track, which does not by itself
// mean the control is gone.
bool PlatformControl::TrackPress(const PlatformMouseEvent& event)
{
    QWidget* widget = mImpl->mWidget;
    if (!widget || mImpl->mDisposed)
        return false;
    QMouseEvent press(QEvent::MouseButtonPress, LocalOf(widget, event.mX, event.mY),
                      QPointF(event.mX, event.mY), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Set before the send, so that a Dispose or a nested call during the press can clear it.
    mImpl->mTracking = true;
    // The object may have been deleted in there, so mImpl must not be read after a false.
    if (!SendTracked(&press))
        return false;
    // A pop-up list's menu is a window of its own and takes the mouse until it closes.
    if (QApplication::activePopupWidget())
        mImpl->mTracking = false;
    return mImpl->mTracking;
}

// False means the control was disposed of. With no tracking running nothing is sent, and a live
// control answers true.
bool PlatformControl::TrackMove(const PlatformMouseEvent& event)
{
    QWidget* widget = mImpl->mWidget;
    if (!widget || !mImpl->mTracking)
        return !mImpl->mDisposed;
    // A move has no changed button but reports the left one as held, which Qt's controls need in
    // order to follow a drag.
    QMouseEvent move(QEvent::MouseMove, LocalOf(widget, event.mX, event.mY),
                     QPointF(event.mX, event.mY), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    return SendTracked(&move);
}

bool PlatformControl::TrackRelease(double x, double y)
{
    QWidget* widget = mImpl->mWidget;
    if (!widget || !mImpl->mTracking)
        return !mImpl->mDisposed;
    // Cleared before the send, because the action may run inside it and the object may not exist
    // afterwards.
    mImpl->mTracking = false;
    QMouseEvent release(QEvent::MouseButtonRelease, LocalOf(widget, x, y), QPointF(x, y),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    return SendTracked(&release);
}

bool PlatformControl::IsTracking() const
{
    return mImpl->mTracking;
}

// The view is a plain widget whose only work is to cut its children off at its edges. Being
// transparent for the mouse covers those children too.
PlatformClipView* PlatformClipView::Create()
{
    auto* impl = new (std::nothrow) Impl;
    auto* view = impl ? new (std::nothrow) PlatformClipView(impl) : nullptr;
    auto* widget = view ? new (std::nothrow) QWidget : nullptr;
    if (!widget) {
        delete view;
        delete impl;
        return nullptr;
    }
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    impl->mWidget = widget;
    return view;
}

PlatformClipView::~PlatformClipView()
{
    delete mImpl;
}

// The view object is gone on return, while its widget is freed later by the event loop.
void PlatformClipView::Dispose()
{
    if (QWidget* widget = mImpl->mWidget) {
        widget->hide();
        // A control still inside goes out with it, not down with it.
        for (QObject* child : widget->children()) {
            if (auto* inner = qobject_cast<QWidget*>(child)) {
                inner->hide();
                inner->setParent(nullptr);
            }
        }
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    delete this;
}

void PlatformClipView::PlaceIn(PlatformContentView* host, const PlatformRect& frame)
{
    PlaceWidget(mImpl->mWidget, host ? PlatformContentViewAccess::Widget(host) : nullptr, frame);
}

PlatformRect PlatformClipView::Frame() const
{
    QWidget* widget = mImpl->mWidget;
    if (!widget)
        return {};
    const QRect g = widget->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int32_t PlatformScrollerWidth(bool)
{
    // Qt's styles have one scroll bar size; the small one is the same.
    QStyle* style = QApplication::style();
    return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

int32_t PlatformSliderThickness()
{
    QStyle* style = QApplication::style();
    // A style may report a negative metric; that becomes 0.
    return style ? std::max(0, style->pixelMetric(QStyle::PM_SliderThickness)) : 0;
}

QWidget* PlatformControlAccess::Widget(PlatformControl* control)
{
    return control ? control->mImpl->mWidget.data() : nullptr;
}

QWidget* PlatformControlAccess::ClipWidget(PlatformClipView* clip)
{
    return clip ? clip->mImpl->mWidget.data() : nullptr;
}
