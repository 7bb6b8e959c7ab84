/*
 * Drives Qt's own file dialog and keeps the types, delegate and answer beside it in Impl. SetTypes
 * turns each type into a name filter at the same index, so an index means the same in mTypes,
 * mFilters and the dialog's type list. A choice by the user comes in through filterSelected, which
 * updates the default suffix and then tells the delegate; SelectType blocks that signal and
 * updates the suffix itself. Run blocks in a nested event loop and stores the chosen path for
 * SelectedPath.
 */
#include "platform/PlatformFileDialog.h"

#include "platform/PlatformEmbeddedViewQt.h"
#include "platform/PlatformFileDialogQt.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QPointer>
#include <QStringList>

struct PlatformFileDialog::Impl {
    Kind mKind = Kind::kOpen;
    QFileDialog* mDialog = nullptr;          // owned
    // A QPointer, because the owner may delete the widget while the dialog still shows it; it then
    // reads as null.
    QPointer<QWidget> mAccessory;            // not owned
    PlatformFileDialogDelegate* mDelegate = nullptr;
    std::vector<PlatformFileType> mTypes;
    QStringList mFilters;                    // one per type
    bool mRunning = false;
    std::string mSelected;
};

namespace {

// The innermost running dialog; Run puts the previous one back when it returns.
PlatformFileDialog* gRunning = nullptr;

bool AnyFile(const std::string& extension)
{
    return extension.empty() || extension == "*";
}

// A glob for the extension in any case: "txs" gives "*.[tT][xX][sS]".
QString ExtensionPattern(const std::string& extension)
{
    if (AnyFile(extension))
        return QStringLiteral("*");
    QString pattern = QStringLiteral("*.");
    for (const QChar c : QString::fromUtf8(extension.c_str())) {
        // Letters without two cases and digits stay as they are, so "h5" gives "*.[hH]5". Wildcard
        // characters are put in brackets to match only themselves: "a*" gives "*.[aA][*]".
        if (c.isLetter() && c.toLower() != c.toUpper())
            pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

// Qt takes the pattern from the parentheses: name "Text" with extension "txt" gives "Text
// (*.[tT][xX][tT])". A type without a name shows its extension instead.
QString FilterText(const PlatformFileType& type)
{
    QString name = QString::fromUtf8(type.mName.c_str());
    if (name.isEmpty())
        name = QString::fromUtf8(type.mExtension.c_str());
    return name + QStringLiteral(" (") + ExtensionPattern(type.mExtension) + QLatin1Char(')');
}

// The index in the dialog's own type list; -1 when it has none.
int32_t TypeListIndex(const PlatformFileDialog::Impl& impl)
{
    // Found by the object name Qt gives the list inside its widget dialog, hence the -1 if that
    // name is not there.
    auto* combo = impl.mDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return combo ? int32_t(combo->currentIndex()) : -1;
}

void ApplyDefaultSuffix(PlatformFileDialog::Impl& impl, int32_t index)
{
    if (impl.mKind != PlatformFileDialog::Kind::kSave)
        return;
    // An unknown index counts as any file and clears the suffix, so that the one of an earlier
    // type does not stay behind.
    const bool known = index >= 0 && size_t(index) < impl.mTypes.size();
    const std::string extension = known ? impl.mTypes[size_t(index)].mExtension : std::string();
    impl.mDialog->setDefaultSuffix(AnyFile(extension) ? QString()
                                                      : QString::fromUtf8(extension.c_str()));
}

} // namespace

PlatformFileDialog* PlatformFileDialog::Create(Kind kind)
{
    // The cast also fails for an application object without widget support, not just for a missing
    // one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto* impl = new Impl;
    impl->mKind = kind;
    impl->mDialog = new QFileDialog(QApplication::activeWindow());
    QFileDialog* dialog = impl->mDialog;
    // Set before the lookups, since the file model, type list and grid layout belong to Qt's
    // widget dialog, not to a native one.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Files of other types are hidden, not shown greyed.
    if (auto* model = dialog->findChild<QFileSystemModel*>())
        model->setNameFilterDisables(false);
    if (kind == Kind::kSave) {
        // Saving accepts a name that does not exist yet; opening needs one existing file.
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // The handler uses impl, which is why the destructor deletes the dialog before impl.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [impl](const QString& filter) {
        // With the details hidden Qt reports the shown name, not the filter: the type list's
        // place tells which it is then.
        int32_t index = int32_t(impl->mDialog->nameFilters().indexOf(filter));
        if (index < 0)
            index = TypeListIndex(*impl);
        // Done before the delegate is told, so a SelectType call from TypeSelected has the last
        // word on the suffix.
        ApplyDefaultSuffix(*impl, index);
        if (index >= 0 && impl->mDelegate)
            impl->mDelegate->TypeSelected(index);
    });
    return new PlatformFileDialog(impl);
}

PlatformFileDialog::~PlatformFileDialog()
{
    // The accessory belongs to its own owner: hand it back before the dialog takes it along.
    if (mImpl->mAccessory) {
        mImpl->mAccessory->hide();
        mImpl->mAccessory->setParent(nullptr);
    }
    delete mImpl->mDialog;
    delete mImpl;
}

PlatformFileDialog::Kind PlatformFileDialog::GetKind() const
{
    return mImpl->mKind;
}

void PlatformFileDialog::SetDelegate(PlatformFileDialogDelegate* delegate)
{
    mImpl->mDelegate = delegate;
}

void PlatformFileDialog::SetMessage(const char* utf8)
{
    mImpl->mDialog->setWindowTitle(QString::fromUtf8(utf8 ? utf8 : ""));
}

void PlatformFileDialog::SetDirectory(const char* path)
{
    // Null or empty keeps the current folder. The path is bytes in the file system's encoding,
    // which decodeName turns into Qt's text.
    if (path && *path)
        mImpl->mDialog->setDirectory(QFile::decodeName(path));
}

void PlatformFileDialog::SetFileName(const char* name)
{
    if (name && *name)
        mImpl->mDialog->selectFile(QFile::decodeName(name));
}

void PlatformFileDialog::SetTypes(const std::vector<PlatformFileType>& types, int32_t selected)
{
    mImpl->mTypes = types;
    mImpl->mFilters.clear();
    for (const PlatformFileType& type : types)
        mImpl->mFilters.append(FilterText(type));
    // The catch-all filter goes only to the dialog. mFilters stays empty, which is how SelectType
    // and SelectedType know that there are no types.
    if (mImpl->mFilters.isEmpty())
        mImpl->mDialog->setNameFilter(QStringLiteral("(*)"));
    else
        mImpl->mDialog->setNameFilters(mImpl->mFilters);
    SelectType(selected);
}

void PlatformFileDialog::SelectType(int32_t index)
{
    if (mImpl->mFilters.isEmpty())
        return;
    // With three types, -1 and 3 both select type 0.
    if (index < 0 || index >= int32_t(mImpl->mFilters.size()))
        index = 0;
    {
        const QSignalBlocker quiet(mImpl->mDialog);
        mImpl->mDialog->selectNameFilter(mImpl->mDialog->nameFilters().value(index));
    }
    // The blocked signal did not reach the handler, so the suffix is set here.
    ApplyDefaultSuffix(*mImpl, index);
}

int32_t PlatformFileDialog::SelectedType() const
{
    if (mImpl->mFilters.isEmpty())
        return -1;
    // Read from the list itself, so it includes the user's latest choice; an unusable index counts
    // as the first type.
    const int32_t index = TypeListIndex(*mImpl);
    return index < 0 || index >= int32_t(mImpl->mFilters.size()) ? 0 : index;
}

void PlatformFileDialog::SetAccessory(PlatformEmbeddedView* view)
{
    QWidget* widget = PlatformEmbeddedViewAccess::Widget(view);
    // The previous accessory goes back to its owner, unless the same widget is being set again. A
    // null or disposed view gives a null widget and so just removes the old one.
    if (mImpl->mAccessory && mImpl->mAccessory != widget) {
        mImpl->mAccessory->hide();
        mImpl->mAccessory->setParent(nullptr);
    }
    mImpl->mAccessory = widget;
    auto* grid = qobject_cast<QGridLayout*>(mImpl->mDialog->layout());
    if (!widget || !grid)
        return;
    // The accessory keeps the size its owner gave it.
    widget->setFixedSize(widget->size());
    // rowCount() is the first row after the existing ones: in a grid of 4 rows and 3 columns the
    // widget goes to row 4 across all 3. Adding it also makes the dialog its parent, which
    // triggers DidMoveToWindow.
    grid->addWidget(widget, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    widget->show();
}

bool PlatformFileDialog::Run()
{
    // A nested call on the same dialog is refused before it can clear the selection.
    if (mImpl->mRunning)
        return false;
    mImpl->mRunning = true;
    mImpl->mSelected.clear();
    PlatformFileDialog* outer = gRunning;
    gRunning = this;
    // Events go on being handled in here, so delegate calls and even another dialog's Run can
    // happen before it returns.
    const bool accepted = mImpl->mDialog->exec() == QDialog::Accepted;
    gRunning = outer;
    mImpl->mRunning = false;
    if (accepted) {
        const QStringList files = mImpl->mDialog->selectedFiles();
        if (!files.isEmpty())
            mImpl->mSelected = QFile::encodeName(files.first()).toStdString();
    }
    // An OK that yields no path is reported like a cancel.
    return accepted && !mImpl->mSelected.empty();
}

bool PlatformFileDialog::IsRunning() const
{
    return mImpl->mRunning;
}

std::string PlatformFileDialog::SelectedPath() const
{
    return mImpl->mSelected;
}

QFileDialog* PlatformFileDialogAccess::Widget(PlatformFileDialog* dialog)
{
    return dialog ? dialog->mImpl->mDialog : nullptr;
}

PlatformFileDialog* PlatformFileDialogAccess::Running()
{
    return gRunning;
}
