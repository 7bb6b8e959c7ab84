/*
 * Prepares and runs the platform's file chooser, translating between the volume URLs callers use
 * and the POSIX paths the chooser uses. Settings are collected first; a Run then calls Prepare,
 * which builds a fresh chooser, its type list and its accessory, fills in folder and name, and
 * ends in RunPanel, which stores the answer for GetPath. Selections in the type list come back
 * through TypeSelected and update the chosen type. The chooser and accessory outlive the run and
 * go with the next Prepare or the destructor.
 */
#include "framework/LFileDialog.h"

#include "foundation/UrlHelpers.h"
#include "foundation/VolumeUrl.h"
#include "framework/LEditMenuHook.h"

#include <algorithm>
#include <vector>

namespace {

// Conversion to a file reference stands for the existence test; the reference itself is dropped.
bool ItemExists(const LStr& url)
{
    LStr ref;
    return VolumeUrlToFSRef(url.CStr(), ref);
}

// The URL of the folder holding the URL's last segment; "" above a volume's top folder.
LStr ParentUrl(const LStr& url)
{
    static constexpr u32 kSchemeLength = 8; // "file:///"
    LStr name;
    LStr parent = SplitUrlPath(url.CStr(), name);
    // Requiring a strictly shorter parent makes the upward walk in NearestFolder end.
    if (parent.Length() <= kSchemeLength || parent.Length() >= url.Length())
        return LStr();
    // Folders are named without the closing "/", as the path conversions name them.
    const char* text = parent.CStr();
    u32 length = parent.Length();
    while (length > kSchemeLength + 1 && text[length - 1] == '/')
        --length;
    return LStr(text, length);
}

} // namespace

// ---- LFileDialogAccessory --------------------------------------------------------------------

LFileDialogAccessory::LFileDialogAccessory(PlatformFileDialog* panel, LFileDialog* dialog)
    : LEmbeddedPane(nullptr, nullptr), mPanel(panel), mDialog(dialog)
{
}

void LFileDialogAccessory::Stack()
{
    i32 width = 0;
    i32 height = 0;
    for (LPane* child = Children().Front(); child; child = SSListOf<LPane>::Next(child)) {
        const CLRect& old = child->Rect();
        // Sizes are copied before SetRect, since old may refer to the rectangle being replaced.
        // Children of 200x20 and 150x30 land at {0, 0, 200, 20} and {0, 20, 150, 50}, in a frame
        // of 200x50.
        const i32 w = old.Width();
        const i32 h = old.Height();
        child->SetRect(CLRect{0, height, w, height + h});
        width = std::max(width, w);
        height += h;
    }
    SetRect(CLRect{0, 0, width, height});
}

// ---- LFileDialog -----------------------------------------------------------------------------

LFileDialog::~LFileDialog()
{
    DropPanel();
}

void LFileDialog::DropPanel()
{
    // The chooser lets go of the view before the accessory that owns it is deleted.
    if (mPanel)
        mPanel->SetAccessory(nullptr);
    delete mAccessory;
    mAccessory = nullptr;
    delete mPanel;
    mPanel = nullptr;
}

void LFileDialog::SetFileTypes(const LFileTypeTable* table)
{
    mTypes = table;
}

void LFileDialog::SetAccessoryHook(void* context, AccessoryHook hook)
{
    mHookContext = context;
    mHook = hook;
}

bool LFileDialog::NearestFolder(const LStr& url, LStr& folder, bool& itemExists)
{
    LStr item;
    if (!MakeDirPath(url.CStr(), item, false))
        return false;
    // Set before the folder search, so it can be true even when the function returns false; folder
    // is written only on success.
    itemExists = ItemExists(item);
    LStr candidate = ParentUrl(item);
    while (!candidate.IsEmpty() && !ItemExists(candidate))
        candidate = ParentUrl(candidate);
    if (candidate.IsEmpty())
        return false;
    folder = candidate;
    return true;
}

void LFileDialog::SetInitialPath(const LStr& url, bool openForm)
{
    LStr folder;
    bool exists = false;
    if (NearestFolder(url, folder, exists))
        mStartFolder = folder;
    if (!openForm)
        return;
    if (exists)
        mInitialFile = url;
    // The type follows the extension even when the item does not exist.
    ChooseTypeFor(FileExtLower(UrlFileNameStr(url).CStr()));
}

void LFileDialog::ChooseTypeFor(const LStr& extension)
{
    if (!mTypes)
        return;
    const i32 index = mTypes->FindExtension(extension.CStr());
    if (index < 0)
        return;
    mChosenType = mTypes->Entry(u32(index));
}

void LFileDialog::ApplySelectedType(i32 index)
{
    if (!mTypes || index < 0 || u32(index) >= mTypes->Count())
        return;
    // Goes through the extension, not the index: if entries 1 and 3 share one, selecting 3 yields
    // the first match, not entry 3.
    ChooseTypeFor(mTypes->Extension(u32(index)));
}

void LFileDialog::TypeSelected(int32_t index)
{
    ApplySelectedType(index);
}

bool LFileDialog::Prepare(PlatformFileDialog::Kind kind)
{
    DropPanel();
    mOK = 0;
    mChosenPath = LStr();
    mPanel = PlatformFileDialog::Create(kind);
    if (!mPanel)
        return false;
    mPanel->SetDelegate(this);
    mPanel->SetMessage(mMessage.CStr());
    mAccessory = new LFileDialogAccessory(mPanel, this);

    // The type list stands for the type pop-up: its selection applies the type.
    if (mTypes && mTypes->Count() > 0) {
        std::vector<PlatformFileType> types;
        i32 selected = -1;
        for (u32 i = 0; i < mTypes->Count(); ++i) {
            const LStr extension = mTypes->Extension(i);
            types.push_back({mTypes->Name(i).CStr(), extension.CStr()});
            // The first match or "*" wins: with "txt", "*", "rtf" and a chosen "rtf", index 1 is
            // selected.
            if (selected < 0 && (StrEq(extension.CStr(), mChosenType.mExtension.CStr()) ||
                                 StrEq(extension.CStr(), "*")))
                selected = i32(i);
        }
        if (selected < 0)
            selected = 0;
        mPanel->SetTypes(types, selected);
        ApplySelectedType(selected);
    }

    // The hook adds its panes before Stack measures them.
    if (mHook)
        mHook(mHookContext, mAccessory);
    mAccessory->Stack();
    if (!mAccessory->Rect().IsEmpty())
        mPanel->SetAccessory(mAccessory->View());
    return true;
}

bool LFileDialog::RunPanel()
{
    mOK = mPanel->Run() ? 1 : 0;
    if (mOK) {
        LStr url;
        // If the conversion fails the path stays "" as Prepare left it, while the run still counts
        // as OK.
        if (MakeDirPath(mPanel->SelectedPath().c_str(), url, false))
            mChosenPath = url;
    }
    return mOK != 0;
}

LStr LFileDialog::GetPath() const
{
    return mOK ? mChosenPath : LStr();
}

// ---- LOpenFileDialog -------------------------------------------------------------------------

bool LOpenFileDialog::Run(u32 flags)
{
    // Only switches the setting on; a run without the flag keeps an earlier one.
    if (flags & kPackagesAsFolders)
        SetTreatPackagesAsFolders(true);
    if (!Prepare(PlatformFileDialog::Kind::kOpen))
        return false;
    Panel()->SetDirectory(VolumeUrlToPosixPath(mStartFolder.CStr()).CStr());
    Panel()->SetFileName(UrlFileNameStr(mInitialFile).CStr());
    return RunPanel();
}

// ---- LSaveFileDialog -------------------------------------------------------------------------

void LSaveFileDialog::SetFileTypes(const LFileTypeTable* table)
{
    LFileDialog::SetFileTypes(table);
    // A null or empty table leaves both types as they were.
    if (table && table->Count() > 0) {
        mDefaultType = table->Entry(0);
        mChosenType = mDefaultType;
    }
}

void LSaveFileDialog::SetDefaultType(const LFileTypeEntry& entry)
{
    mDefaultType = entry;
    mChosenType = entry;
}

void LSaveFileDialog::SetInitialPath(const LStr& url)
{
    LStr folder;
    bool exists = false;
    if (!NearestFolder(url, folder, exists))
        return;
    mStartFolder = folder;
    mProposedName = UrlFileNameStr(url);
}

bool LSaveFileDialog::Run()
{
    if (!Prepare(PlatformFileDialog::Kind::kSave))
        return false;
    Panel()->SetDirectory(VolumeUrlToPosixPath(mStartFolder.CStr()).CStr());
    const LStr name = mProposedName.IsEmpty() ? UrlFileNameStr(mInitialFile) : mProposedName;
    Panel()->SetFileName(name.CStr());
    // Lives until RunPanel has returned, covering the whole modal run.
    const LEditMenuHook editMenu;
    return RunPanel();
}
