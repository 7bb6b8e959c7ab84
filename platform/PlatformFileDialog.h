#pragma once

// The desktop's open and save file choosers: Qt's own file dialog widget (never the desktop's
// native one, so that it behaves alike everywhere and tests can drive it), run modal for one
// answer. Main thread only, with the application object with windows.
//
// Document types are the dialog's name filters, one per type, showing only the type's name:
// an extension that is empty or "*" lets every file through, any other shows the folders and
// the files with that extension, whatever its case. A save dialog adds the selected type's
// extension to a name typed without one. Choosing another filter is reported to the delegate;
// SelectType from the program is not.
//
// The accessory view, when given, sits under the dialog's own controls for the run; it is not
// owned and is handed back (out of the dialog) when the dialog goes.

#include <cstdint>
#include <string>
#include <vector>

class PlatformEmbeddedView;

struct PlatformFileType {
    std::string mName;      // UTF-8, shown in the type list
    std::string mExtension; // without the dot; "" or "*" for any file
};

class PlatformFileDialogDelegate {
public:
    virtual ~PlatformFileDialogDelegate() = default;
    // The user chose the type at index.
    virtual void TypeSelected(int32_t index) = 0;
};

class PlatformFileDialog {
public:
    enum class Kind : uint8_t { kOpen, kSave };

    // A dialog for one run; null without the application object with windows.
    static PlatformFileDialog* Create(Kind kind);
    ~PlatformFileDialog();
    PlatformFileDialog(const PlatformFileDialog&) = delete;
    PlatformFileDialog& operator=(const PlatformFileDialog&) = delete;

    Kind GetKind() const;
    // Not owned; null detaches.
    void SetDelegate(PlatformFileDialogDelegate* delegate);
    // The dialog's title line; "" leaves the toolkit's own.
    void SetMessage(const char* utf8);
    // The folder shown first (a POSIX path) and the name proposed or selected in it.
    void SetDirectory(const char* path);
    void SetFileName(const char* name);
    // Replaces the types and selects the one at selected (the first when out of range).
    void SetTypes(const std::vector<PlatformFileType>& types, int32_t selected);
    void SelectType(int32_t index);
    // -1 when there are no types.
    int32_t SelectedType() const;
    // Not owned; null takes it out.
    void SetAccessory(PlatformEmbeddedView* view);

    // Shows the dialog application-modal and returns when the user has answered: true for
    // OK (Open or Save), false for Cancel, Escape or closing it.
    bool Run();
    bool IsRunning() const;
    // The chosen file's POSIX path; "" before an OK.
    std::string SelectedPath() const;

    // The platform layer's inside of the object.
    struct Impl;

private:
    friend struct PlatformFileDialogAccess; // platform/PlatformFileDialogQt.h
    explicit PlatformFileDialog(Impl* impl) : mImpl(impl) {}

    Impl* mImpl; // owned
};
