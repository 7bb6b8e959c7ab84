/*
 * Runs one font chooser dialog that serves both as a floating tool window and as a modal dialog. A
 * user's choice reaches one of the Chosen handlers, which builds a QFont and passes it to
 * Impl::Change; that stores it, redraws the widget with signals blocked and then tells the
 * delegate. A font set by the program takes the same path without the delegate. OrderFront and
 * RunModal refit the same widget before showing it, and mModal tells the other calls which of the
 * two uses is going on.
 */
#include "platform/PlatformFontPanelQt.h"

#include "platform/PlatformFontQt.h"
#include "platform/PlatformWindowQt.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The usual point sizes offered beside the size field.
constexpr double kUsualSizes[] = {9, 10, 11, 12, 13, 14, 18, 24, 36, 48, 64, 72, 96, 144, 288};
// These limits bind the size field only. A program's font of 0.5 points shows as 1 while the
// selected font keeps 0.5.
constexpr double kMinSize = 1;
constexpr double kMaxSize = 999;

// CustomizeWindowHint switches off the default decorations, leaving just the title and the close
// button named here.
Qt::WindowFlags TitledFlags()
{
    return Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::WindowStaysOnTopHint;
}

// The view of the panel. It keeps no font of its own but reads the selected font and colour from
// mPanel, so Impl must be up to date before ShowFont is called. The child widgets are owned by the
// dialog once the layouts have taken them in.
class FontPanelWidget final : public QDialog {
public:
    explicit FontPanelWidget(PlatformFontPanel::Impl* panel);

    void ShowFont(); // the selected font in every part, reporting nothing
    void ApplyModes(const PlatformFontPanelModes& modes);
    void ShowButtons(bool shown);

    QListWidget* mFamilies;
    QListWidget* mFaces;
    QDoubleSpinBox* mSize;
    QListWidget* mSizes;
    QPushButton* mTextColor;
    QDialogButtonBox* mButtons;

private:
    QWidget* Column(const QString& title, QWidget* first, QWidget* second = nullptr);
    void FillFaces(const QString& family);
    void ShowTextColor();
    QString ShownFamily() const;
    // The user's changes.
    void FamilyChosen();
    void FaceChosen();
    void SizeChosen(double size);
    void UsualSizeChosen();
    void TextColorClicked();

    PlatformFontPanel::Impl* mPanel; // not owned; outlives the widget
    QWidget* mFaceColumn = nullptr;
    QWidget* mSizeColumn = nullptr;
};

}  // namespace

// The state behind the panel, held apart from the widget so that the selected font and modes
// remain readable when the widget is gone.
struct PlatformFontPanel::Impl {
    PlatformFontPanelDelegate* mDelegate = nullptr; // not owned
    // Turns null by itself when Qt deletes the widget, so each use tests it first.
    QPointer<FontPanelWidget> mWidget;
    PlatformFontPanelModes mModes;
    // Needs the application object; Shared checks for it before making an Impl.
    QFont mFont = QGuiApplication::font(); // the selected font
    QColor mTextColor = Qt::black;
    bool mModal = false; // a modal run is going on

    // A change by the user: the new selected font, shown and reported.
    void Change(const QFont& font)
    {
        // Stored first because ShowFont reads it from here. The delegate comes last, when the
        // panel is already consistent, since it may call back or detach itself.
        mFont = font;
        if (mWidget)
            mWidget->ShowFont();
        if (mDelegate)
            mDelegate->FontChanged(PlatformFontAccess::Make(font));
    }
};

namespace {

FontPanelWidget::FontPanelWidget(PlatformFontPanel::Impl* panel)
    : mFamilies(new QListWidget),
      mFaces(new QListWidget),
      mSize(new QDoubleSpinBox),
      mSizes(new QListWidget),
      mTextColor(new QPushButton(QStringLiteral("Text Colour…"))),
      mButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)),
      mPanel(panel)
{
    setWindowTitle(QStringLiteral("Fonts"));
    setSizeGripEnabled(false);

    QStringList families;
    // Private families are meant for the system's own use. A selected font from one finds no row
    // in the list and shows no family as chosen.
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            families.push_back(family);
    }
    mFamilies->addItems(families);

    // The field rounds to one decimal, so a font of 10.26 points shows as 10.3; the font itself is
    // not rounded.
    mSize->setDecimals(1);
    mSize->setRange(kMinSize, kMaxSize);
    // A typed size counts once it is finished (Return, or the focus leaving), not per key.
    mSize->setKeyboardTracking(false);
    for (double size : kUsualSizes)
        mSizes->addItem(QString::number(size));

    // Room for the usual names and a dozen rows, in the desktop's font.
    const QFontMetrics metrics(font());
    const int rows = metrics.lineSpacing() * 12;
    mFamilies->setMinimumSize(metrics.averageCharWidth() * 26, rows);
    mFaces->setMinimumSize(metrics.averageCharWidth() * 18, rows);
    // The list gives up the height of the size field above it, so that the column asks for about
    // as much as the other two.
    mSizes->setMinimumHeight(rows - mSize->sizeHint().height());

    // A dialog's push buttons are automatic defaults, and Return would otherwise open the colour
    // dialog when this one has the focus.
    mTextColor->setAutoDefault(false);
    mButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    mButtons->hide();

    auto* columns = new QHBoxLayout;
    columns->addWidget(Column(QStringLiteral("Family"), mFamilies), 3);
    mFaceColumn = Column(QStringLiteral("Typeface"), mFaces);
    columns->addWidget(mFaceColumn, 2);
    mSizeColumn = Column(QStringLiteral("Size"), mSize, mSizes);
    columns->addWidget(mSizeColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(mTextColor, 0, Qt::AlignLeft);
    layout->addWidget(mButtons);

    // Connected only now because the set-up above already changes values: setRange moves the size
    // from 0 to 1, which would be taken for a user's choice.
    connect(mFamilies, &QListWidget::currentRowChanged, this, [this] { FamilyChosen(); });
    connect(mFaces, &QListWidget::currentRowChanged, this, [this] { FaceChosen(); });
    connect(mSize, &QDoubleSpinBox::valueChanged, this, [this](double v) { SizeChosen(v); });
    connect(mSizes, &QListWidget::currentRowChanged, this, [this] { UsualSizeChosen(); });
    connect(mTextColor, &QPushButton::clicked, this, [this] { TextColorClicked(); });
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowTextColor();
}

// Puts a title over one or two widgets in a container of their own, so that ApplyModes hides title
// and contents together. The last widget takes the spare height: the size field stays one line
// high while the list below it grows.
QWidget* FontPanelWidget::Column(const QString& title, QWidget* first, QWidget* second)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title));
    layout->addWidget(first, second ? 0 : 1);
    if (second)
        layout->addWidget(second, 1);
    return column;
}

void FontPanelWidget::ApplyModes(const PlatformFontPanelModes& modes)
{
    // isVisibleTo answers as if the dialog were on screen, so the comparison also holds while it
    // is hidden, when isVisible would be false for every part.
    const bool same = mFaceColumn->isVisibleTo(this) == modes.mFace &&
                      mSizeColumn->isVisibleTo(this) == modes.mSize &&
                      mTextColor->isVisibleTo(this) == modes.mTextColor;
    mFaceColumn->setVisible(modes.mFace);
    mSizeColumn->setVisible(modes.mSize);
    mTextColor->setVisible(modes.mTextColor);
    // The window takes the size of the parts it shows now.
    if (!same && isVisible())
        adjustSize();
}

void FontPanelWidget::ShowButtons(bool shown)
{
    mButtons->setVisible(shown);
    if (!shown)
        return;
    // Each run starts in the families with OK for Return, wherever the last run left the focus.
    mButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    mFamilies->setFocus();
}

// Relies on the signal blockers held by ShowFont, so that rebuilding the list is not mistaken for
// a choice of face.
void FontPanelWidget::FillFaces(const QString& family)
{
    struct Face {
        QString mStyle;
        int mWeight;
        bool mSlanted;
    };
    std::vector<Face> faces;
    for (const QString& style : QFontDatabase::styles(family)) {
        // Only the weight and slant are read, so the size of 12 has no effect.
        const QFont font = QFontDatabase::font(family, style, 12);
        faces.push_back({style, font.weight(), font.style() != QFont::StyleNormal});
    }
    // From light to heavy, upright first, the plain face (the shortest name) first among equals.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        // Regular and Italic at 400 with Bold at 700 come out as Regular, Italic, Bold. Faces
        // equal in all three tests keep Qt's order through the stable sort.
        if (a.mWeight != b.mWeight)
            return a.mWeight < b.mWeight;
        if (a.mSlanted != b.mSlanted)
            return !a.mSlanted;
        return a.mStyle.size() < b.mStyle.size();
    });
    mFaces->clear();
    for (const Face& face : faces)
        mFaces->addItem(face.mStyle);
}

QString FontPanelWidget::ShownFamily() const
{
    const QListWidgetItem* item = mFamilies->currentItem();
    return item ? item->text() : QString();
}

void FontPanelWidget::ShowFont()
{
    // Held until the function ends. Without them each selection below would run a Chosen handler,
    // which calls Change and so ShowFont again, and the delegate would hear of changes the user
    // never made.
    const QSignalBlocker families(mFamilies);
    const QSignalBlocker faces(mFaces);
    const QSignalBlocker size(mSize);
    const QSignalBlocker sizes(mSizes);
    // Describes the font Qt really uses, so an alias such as "monospace" selects the installed
    // family behind it.
    const QFontInfo info(mPanel->mFont);

    QList<QListWidgetItem*> found = mFamilies->findItems(info.family(), Qt::MatchFixedString);
    mFamilies->setCurrentItem(found.isEmpty() ? nullptr : found.front());
    if (mFamilies->currentItem())
        mFamilies->scrollToItem(mFamilies->currentItem());

    // Must follow the family selection, as the faces are those of the row now current.
    FillFaces(ShownFamily());
    found = mFaces->findItems(info.styleName(), Qt::MatchFixedString);
    if (found.isEmpty()) {
        // Qt may name the face otherwise within this family ("Condensed Bold" as "Bold").
        for (int row = 0; row < mFaces->count(); ++row) {
            const QString style = mFaces->item(row)->text();
            if (QFontDatabase::weight(ShownFamily(), style) == info.weight() &&
                QFontDatabase::italic(ShownFamily(), style) == info.italic()) {
                // The first fit wins; FillFaces put the shortest name first among equal faces, so
                // that is the plain one.
                found.push_back(mFaces->item(row));
                break;
            }
        }
    }
    mFaces->setCurrentItem(found.isEmpty() ? nullptr : found.front());

    const double points = mPanel->mFont.pointSizeF();
    mSize->setValue(points);
    // Cleared first, so a size that is not among the usual ones leaves no row marked.
    mSizes->setCurrentItem(nullptr);
    for (int row = 0; row < mSizes->count(); ++row) {
        // Rows and array entries correspond because the constructor filled the list in array
        // order. The rounded field value is compared, so 12.04 points still marks 12.
        if (kUsualSizes[row] == mSize->value())
            mSizes->setCurrentRow(row);
    }
}

void FontPanelWidget::FamilyChosen()
{
    const QString family = ShownFamily();
    if (family.isEmpty())
        return;
    // The face of the new family nearest to the one shown now.
    QFont font(family);
    // Weight, slant and size are carried into a fresh font instead of changing a copy of the old
    // one, whose style name belongs to a face of the former family.
    font.setWeight(mPanel->mFont.weight());
    font.setItalic(mPanel->mFont.italic());
    font.setPointSizeF(mPanel->mFont.pointSizeF());
    mPanel->Change(font);
}

void FontPanelWidget::FaceChosen()
{
    const QListWidgetItem* item = mFaces->currentItem();
    // No current face or family means there is nothing to build a font from.
    if (!item || ShownFamily().isEmpty())
        return;
    QFont font = QFontDatabase::font(ShownFamily(), item->text(), 12);
    // Replaces the integer 12 above with the selected size, fractions included.
    font.setPointSizeF(mPanel->mFont.pointSizeF());
    mPanel->Change(font);
}

void FontPanelWidget::SizeChosen(double size)
{
    // Choosing the size the font already has is no change, so nothing is reported.
    if (size == mPanel->mFont.pointSizeF())
        return;
    QFont font = mPanel->mFont;
    font.setPointSizeF(size);
    mPanel->Change(font);
}

void FontPanelWidget::UsualSizeChosen()
{
    const int row = mSizes->currentRow();
    // The row is -1 when none is current. The choice goes straight to SizeChosen, and ShowFont
    // then updates the field with its signals blocked, so the delegate gets one report.
    if (row >= 0 && row < int(std::size(kUsualSizes)))
        SizeChosen(kUsualSizes[row]);
}

void FontPanelWidget::ShowTextColor()
{
    QPixmap swatch(16, 16);
    swatch.fill(mPanel->mTextColor);
    mTextColor->setIcon(QIcon(swatch));
}

void FontPanelWidget::TextColorClicked()
{
    // Runs its own event loop until the user answers. Cancelling gives an invalid colour, which
    // leaves the old one in place.
    const QColor color = QColorDialog::getColor(mPanel->mTextColor, this,
                                                QStringLiteral("Text Colour"),
                                                QColorDialog::DontUseNativeDialog);
    if (!color.isValid())
        return;
    mPanel->mTextColor = color;
    ShowTextColor();
}

// The window the panel floats above: the main window, else the key window.
QWindow* TransientParent()
{
    PlatformWindow* window = PlatformMainWindow();
    if (!window)
        window = PlatformKeyWindow();
    QWidget* widget = window ? PlatformWindowAccess::Widget(window) : nullptr;
    // Null until Qt has made the native window; the panel then simply gets no transient parent.
    return widget ? widget->windowHandle() : nullptr;
}

}  // namespace

PlatformFontPanel* PlatformFontPanel::Shared()
{
    // Made on first use and never destroyed: the application object destroys its native window.
    static PlatformFontPanel* shared = nullptr;
    // Set only after everything below has succeeded, so a failed attempt is repeated at the next
    // call.
    if (shared)
        return shared;
    // Widgets need a QApplication; a core or plain GUI application object is not enough.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto* impl = new (std::nothrow) Impl;
    auto* panel = impl ? new (std::nothrow) PlatformFontPanel(impl) : nullptr;
    if (!panel) {
        // Without a panel nobody owns the Impl yet. From here on the panel's destructor deletes
        // it.
        delete impl;
        return nullptr;
    }
    try {
        // The widget's constructor already reads the colour from impl, so impl has to be complete.
        // The default modes then hide everything but the families.
        impl->mWidget = new FontPanelWidget(impl);
        impl->mWidget->ApplyModes(impl->mModes);
        impl->mWidget->ShowFont();
    } catch (...) {
        // Goes before the panel because the widget points into the Impl the panel deletes. The
        // pointer is null when the constructor itself threw, and deleting null does nothing.
        delete impl->mWidget.data();
        delete panel;
        return nullptr;
    }
    shared = panel;
    return shared;
}

PlatformFontPanel::~PlatformFontPanel()
{
    // Leaves the widget alone; Shared deletes it separately when set-up fails.
    delete mImpl;
}

void PlatformFontPanel::SetDelegate(PlatformFontPanelDelegate* delegate)
{
    mImpl->mDelegate = delegate;
}

void PlatformFontPanel::SetModes(const PlatformFontPanelModes& modes)
{
    mImpl->mModes = modes;
    if (mImpl->mWidget)
        mImpl->mWidget->ApplyModes(modes);
}

void PlatformFontPanel::SetSelectedFont(const PlatformFont& font)
{
    // An invalid font selects the application's font, so the panel has a font to show at all
    // times.
    mImpl->mFont = PlatformFontAccess::Get(font);
    if (mImpl->mWidget)
        mImpl->mWidget->ShowFont();
}

PlatformFont PlatformFontPanel::SelectedFont() const
{
    return PlatformFontAccess::Make(mImpl->mFont);
}

void PlatformFontPanel::OrderFront()
{
    FontPanelWidget* widget = mImpl->mWidget;
    if (!widget)
        return;
    // The running dialog must keep its flags and modality, so it is only brought to the top.
    if (mImpl->mModal) {
        widget->raise();
        return;
    }
    const Qt::WindowFlags flags = Qt::Tool | TitledFlags();
    // Setting flags makes Qt hide and rebuild the window, so a panel that is already modeless
    // skips it and does not flicker.
    if (widget->windowFlags() != flags)
        widget->setWindowFlags(flags); // hides it
    widget->setWindowModality(Qt::NonModal);
    widget->ShowButtons(false);
    // Forces the native window into being; before that windowHandle may be null and the parent
    // could not be set ahead of showing.
    widget->winId();
    if (QWindow* handle = widget->windowHandle()) {
        handle->setTransientParent(TransientParent());
        // Set on the native window and, below, on the widget. RunModal turns both off again
        // because the same widget serves both uses.
        handle->setProperty("_q_showWithoutActivating", true);
    }
    widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    // A panel already on screen keeps the size the user gave it.
    if (!widget->isVisible())
        widget->adjustSize();
    widget->show();
    widget->raise();
}

PlatformFontPanelEnd PlatformFontPanel::RunModal()
{
    FontPanelWidget* widget = mImpl->mWidget;
    // A second run from inside the first one's event loop is turned away before it can touch the
    // widget.
    if (mImpl->mModal)
        return PlatformFontPanelEnd::kRefused;
    if (!widget)
        return PlatformFontPanelEnd::kCancelled;
    const Qt::WindowFlags flags = Qt::Dialog | TitledFlags();
    if (widget->windowFlags() != flags)
        widget->setWindowFlags(flags);
    // A change of modality takes effect only when a window is shown anew, so a visible modeless
    // panel is hidden first; exec shows it again.
    widget->hide();
    widget->setWindowModality(Qt::ApplicationModal);
    widget->ShowButtons(true);
    widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
    widget->winId();
    if (QWindow* handle = widget->windowHandle()) {
        handle->setTransientParent(TransientParent());
        handle->setProperty("_q_showWithoutActivating", false);
    }
    widget->adjustSize();
    // Set before exec, whose event loop can deliver calls to OrderFront, OrderOut or
    // IsRunningModal that depend on it.
    mImpl->mModal = true;
    int answer = QDialog::Rejected;
    try {
        answer = widget->exec();
    } catch (...) {
        // An exception that leaves the event loop counts as a cancel, and the clean-up below still
        // runs.
        answer = QDialog::Rejected;
    }
    mImpl->mModal = false;
    // Read again through mWidget because the widget may have been deleted during the loop, leaving
    // the local pointer stale.
    if (mImpl->mWidget) {
        mImpl->mWidget->hide();
        // Takes OK and Cancel away so that the next modeless showing starts without them.
        mImpl->mWidget->ShowButtons(false);
    }
    return answer == QDialog::Accepted ? PlatformFontPanelEnd::kAccepted
                                       : PlatformFontPanelEnd::kCancelled;
}

bool PlatformFontPanel::IsRunningModal() const
{
    return mImpl->mModal;
}

void PlatformFontPanel::OrderOut()
{
    if (!mImpl->mWidget)
        return;
    // Rejecting makes exec return, so RunModal answers kCancelled and does the hiding and the
    // reset of mModal itself.
    if (mImpl->mModal)
        mImpl->mWidget->reject(); // ends the run
    else
        mImpl->mWidget->hide();
}

bool PlatformFontPanel::IsVisible() const
{
    return mImpl->mWidget && mImpl->mWidget->isVisible();
}

PlatformFontPanelWidgets PlatformFontPanelAccess::Widgets(PlatformFontPanel* panel)
{
    PlatformFontPanelWidgets widgets;
    // A null panel or a widget already gone gives a default-made result. The pointers handed out
    // are borrowed and hold only as long as the widget lives.
    FontPanelWidget* widget = panel ? panel->mImpl->mWidget.data() : nullptr;
    if (!widget)
        return widgets;
    widgets.mWindow = widget;
    widgets.mFamilies = widget->mFamilies;
    widgets.mFaces = widget->mFaces;
    widgets.mSize = widget->mSize;
    widgets.mSizes = widget->mSizes;
    widgets.mTextColor = widget->mTextColor;
    widgets.mOk = widget->mButtons->button(QDialogButtonBox::Ok);
    widgets.mCancel = widget->mButtons->button(QDialogButtonBox::Cancel);
    return widgets;
}
