#pragma once

// The open and save file dialogs of the documents: callers speak volume URLs
// (foundation/VolumeUrl.h), the platform's chooser (platform/PlatformFileDialog.h) POSIX paths.
//
// The document types come from a file type table; the chooser offers them as its type list,
// and choosing one applies it: the chooser shows that type's files (every file for "" or
// "*"), and the chosen type becomes the table's first entry with that extension or "*". A
// save adds the type's extension to a name typed without one.
//
// An accessory frame (LFileDialogAccessory) sits under the chooser while it runs: the
// accessory hook adds panes to it (panes with controls of their own, such as a pop-up of
// further choices, go there), which are stacked top to bottom at its left edge; an accessory
// left empty is not shown.
//
// A dialog is made on the stack of the command that needs it, configured, run once and read.
// The chooser is modal for its run, on its own (not through the main loop's modal sessions).
// Main thread only.

#include "foundation/LFileTypeTable.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LEmbeddedPane.h"
#include "platform/PlatformFileDialog.h"

class LFileDialog;

// The frame under the chooser; its child panes are stacked vertically (Stack).
class LFileDialogAccessory : public LEmbeddedPane {
public:
    LFileDialogAccessory(PlatformFileDialog* panel, LFileDialog* dialog);

    PlatformFileDialog* Panel() const { return mPanel; }
    LFileDialog* Dialog() const { return mDialog; }
    // Each child keeps its size and goes to the left edge, under the one before; the frame
    // becomes as wide as the widest and as tall as the stack.
    void Stack();

private:
    PlatformFileDialog* mPanel; // not owned
    LFileDialog* mDialog;       // not owned
};

class LFileDialog : private PlatformFileDialogDelegate {
public:
    // Called while the chooser is prepared, so that the caller can add panes.
    using AccessoryHook = void (*)(void* context, LFileDialogAccessory* accessory);

    // Run flag: treat packages as folders (every folder is one here).
    static constexpr u32 kPackagesAsFolders = 2;

    LFileDialog() = default;
    // The accessory leaves the chooser and goes, then the chooser.
    virtual ~LFileDialog();
    LFileDialog(const LFileDialog&) = delete;
    LFileDialog& operator=(const LFileDialog&) = delete;

    // Not owned; null: no types (every file).
    virtual void SetFileTypes(const LFileTypeTable* table);
    // The start folder is the folder nearest to the URL that exists: the item's own folder
    // when it exists, else the first existing folder above it. With openForm an existing
    // item becomes the initial file, and the type of the URL's extension is chosen.
    void SetInitialPath(const LStr& url, bool openForm);
    void SetAccessoryHook(void* context, AccessoryHook hook);
    void SetMessage(const LStr& text) { mMessage = text; }
    void SetTreatPackagesAsFolders(bool on) { mPackagesAsFolders = on ? 1 : 0; }

    // Whether the last run ended with OK.
    bool IsOK() const { return mOK != 0; }
    // The chosen file as a volume URL; "" before an OK or when it cannot be converted.
    LStr GetPath() const;

    const LFileTypeTable* FileTypes() const { return mTypes; }
    const LFileTypeEntry& ChosenType() const { return mChosenType; }
    const LStr& StartFolder() const { return mStartFolder; }
    const LStr& InitialFile() const { return mInitialFile; }
    const LStr& Message() const { return mMessage; }
    bool TreatsPackagesAsFolders() const { return mPackagesAsFolders != 0; }
    // The chooser of the run going on (or of the last run), null before the first.
    PlatformFileDialog* Panel() const { return mPanel; }
    LFileDialogAccessory* Accessory() const { return mAccessory; }

protected:
    // Makes the chooser of that kind and prepares it; false when none can be made.
    bool Prepare(PlatformFileDialog::Kind kind);
    // Runs the prepared chooser and keeps its answer.
    bool RunPanel();
    // The chosen type becomes the first entry whose extension equals extension or is "*".
    void ChooseTypeFor(const LStr& extension);
    // The nearest existing folder of the URL (see SetInitialPath); false when a step cannot
    // be converted.
    static bool NearestFolder(const LStr& url, LStr& folder, bool& itemExists);

    LFileTypeEntry mChosenType;
    LStr mStartFolder;
    LStr mInitialFile;

private:
    // PlatformFileDialogDelegate
    void TypeSelected(int32_t index) override;
    void ApplySelectedType(i32 index);
    void DropPanel();

    const LFileTypeTable* mTypes = nullptr; // not owned
    void* mHookContext = nullptr;
    AccessoryHook mHook = nullptr;
    u8 mOK = 0;
    u8 mPackagesAsFolders = 0;
    PlatformFileDialog* mPanel = nullptr;     // owned
    LFileDialogAccessory* mAccessory = nullptr; // owned
    LStr mMessage;
    LStr mChosenPath; // volume URL of the last OK
};

class LOpenFileDialog : public LFileDialog {
public:
    // Shows the chooser in the start folder with the initial file's name; flags:
    // kPackagesAsFolders. True for OK.
    bool Run(u32 flags = 0);
};

class LSaveFileDialog : public LFileDialog {
public:
    // The default type is the default entry, the proposed name empty.
    LSaveFileDialog() = default;

    // The table's entry 0, when it has one, becomes the default and the chosen type.
    void SetFileTypes(const LFileTypeTable* table) override;
    void SetDefaultType(const LFileTypeEntry& entry);
    // The start folder is the nearest existing folder of the URL, the proposed name its file
    // name.
    void SetInitialPath(const LStr& url);
    void SetProposedName(const LStr& name) { mProposedName = name; }

    // Shows the chooser in the start folder with the proposed name (the initial file's when
    // empty); while it runs the Edit menu works on its name field. True for OK.
    bool Run();

    const LFileTypeEntry& DefaultType() const { return mDefaultType; }
    const LStr& ProposedName() const { return mProposedName; }

private:
    LFileTypeEntry mDefaultType;
    LStr mProposedName;
};
