#pragma once

// The clipboard holder: one global (gScrap), made at start-up by the application globals.
//
// Two ways to put something on the clipboard, each dropping the other:
//   - typed data (SetContent): an LScrapData whose items go on the clipboard under their MIME
//     types (framework/LScrapData.h); the rows of the list windows are copied this way;
//   - a flavour object (Put): an object that writes one kind of content itself; LTextScrap
//     holds text and writes it as text/plain, which other programs paste.
// The holder keeps what was put, so a paste inside the application takes the very object
// that was copied (Read and HasFlavor ask the kept flavour first). When another program takes
// the clipboard, the holder drops what it kept, so that a paste takes what is there now.
//
// The clipboard is read through an accessor (Accessor) bound to it. Main thread only.

#include "foundation/LStr.h"
#include "framework/LScrapData.h"
#include "platform/PlatformClipboard.h"

// One kind of content that knows how to go on the clipboard.
class LScrapFlavor {
public:
    virtual ~LScrapFlavor() = default;
    // Whether the clipboard holds content of this kind.
    virtual bool HasOnPasteboard() = 0;
    // Fills this object from the clipboard; false when it holds nothing of this kind.
    virtual bool ReadFromPasteboard() = 0;
    // Puts this object's content on the clipboard.
    virtual bool WriteToPasteboard() = 0;
    // Takes the content of another object of the same kind; false when it is of another.
    virtual bool AcceptFrom(const LScrapFlavor& other) = 0;
    // The kind, compared by text.
    virtual const char* TypeName() const = 0;
};

class LTextScrap final : public LScrapFlavor {
public:
    LTextScrap() = default;
    explicit LTextScrap(const LStr& text) : mText(text) {}

    // The clipboard holds text, as of its last change.
    bool HasOnPasteboard() override;
    // The clipboard's text, whoever put it there.
    bool ReadFromPasteboard() override;
    // Nothing for an empty text.
    bool WriteToPasteboard() override;
    bool AcceptFrom(const LScrapFlavor& other) override;
    const char* TypeName() const override { return kTypeName; }

    const LStr& Text() const { return mText; }
    void SetText(const LStr& text) { mText = text; }

    static constexpr char kTypeName[] = "LTextScrap";

private:
    LStr mText;
};

class LScrap {
public:
    LScrap();
    ~LScrap();
    LScrap(const LScrap&) = delete;
    LScrap& operator=(const LScrap&) = delete;

    // Whether the clipboard holds the type.
    bool HasType(const LScrapType& type);
    // Drops the kept flavour; with data, puts its items on the clipboard and keeps it (taking
    // over the caller's reference); with null only drops the kept data.
    void SetContent(LScrapData* data);
    // Drops the kept flavour and data, keeps flavour (transfers ownership) and lets it write
    // itself to the clipboard.
    void Put(LScrapFlavor* flavor);
    // True when the kept flavour is of flavor's kind, else when the clipboard holds its kind.
    bool HasFlavor(LScrapFlavor& flavor);
    // flavor takes the kept flavour's content when it can, else reads the clipboard.
    bool Read(LScrapFlavor& flavor);
    // Drops the kept flavour and data; the clipboard stays as it is.
    void Clear();

    // Bound to the clipboard.
    CScrapAcs_Cca& Accessor() { return mAccessor; }
    PlatformClipboard& Clipboard() { return mClipboard; }
    // What is kept (not owned by the caller); null when nothing is.
    const LScrapFlavor* Content() const { return mContent; }
    const LScrapData* Data() const { return mData; }

private:
    static void ClipboardChanged(void* self, bool own);
    void DropKept();

    LScrapFlavor* mContent = nullptr;  // owned
    LScrapData* mData = nullptr;       // one reference
    CScrapAcs_Cca mAccessor;
    PlatformClipboard mClipboard;
};

// Puts the data's items on the clipboard in place of what it held; WriteScrapItems' answer.
bool PutBlobOnGeneralPasteboard(const LScrapData& data, PlatformClipboard& clipboard);

// The clipboard holder while it exists (start-up makes it), else null.
extern LScrap* gScrap;
