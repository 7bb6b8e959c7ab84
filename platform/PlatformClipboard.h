#pragma once

// The desktop's clipboard (QClipboard and QMimeData underneath) and the typed data that goes
// on it, named by MIME types.
//
//   - PlatformMimeData gathers formats (a MIME type and its bytes) and text before they go on
//     the clipboard together, replacing what it held; drags will carry the same object.
//   - PlatformMimeSource reads formats: the clipboard, and later the data of a drop.
//   - PlatformClipboard is the application's access to the clipboard. It follows the
//     clipboard's change signal: it knows whether the clipboard holds what this object put there
//     last (IsOwn) and whether it holds text (HasText), and tells its callback after every
//     change. Reading what another program put there asks that program (X11 is a protocol
//     between the two), so HasText is remembered at each change instead of asked each time.
//
// Text is UTF-8; text goes on the clipboard as text/plain, which other programs paste.
// Without a GUI application object the objects are inert: nothing is put, nothing is there.
// Main thread only.

#include <cstdint>
#include <string>

class QMimeData;

class PlatformMimeData {
public:
    PlatformMimeData();
    ~PlatformMimeData();
    PlatformMimeData(const PlatformMimeData&) = delete;
    PlatformMimeData& operator=(const PlatformMimeData&) = delete;

    // Adds or replaces one format; false when it cannot be kept.
    bool AddFormat(const char* mimeType, const void* bytes, uint32_t size);
    // The text, as text/plain.
    void SetText(const char* text, uint32_t length);
    bool IsEmpty() const;

    struct Data;

private:
    friend class PlatformClipboard;
    friend class PlatformDrag;
    // What was gathered, taken out (the caller owns it; null when nothing was).
    QMimeData* Take();
    Data* mData;  // owned until the clipboard takes it
};

class PlatformMimeSource {
public:
    virtual ~PlatformMimeSource() = default;
    virtual bool HasFormat(const char* mimeType) = 0;
    // The bytes of the format; false (bytes empty) when it is not there.
    virtual bool ReadFormat(const char* mimeType, std::string& bytes) = 0;
    virtual bool HasText() = 0;
    // The text; false (text empty) when there is none.
    virtual bool ReadText(std::string& text) = 0;
};

class PlatformClipboard final : public PlatformMimeSource {
public:
    // own: whether the clipboard still holds what this object put there last.
    using ChangeCallback = void (*)(void* context, bool own);

    // callback (may be null) runs after every change of the clipboard, this object's own
    // included, from the event loop or from Set.
    PlatformClipboard(ChangeCallback callback, void* context);
    ~PlatformClipboard() override;
    PlatformClipboard(const PlatformClipboard&) = delete;
    PlatformClipboard& operator=(const PlatformClipboard&) = delete;

    bool IsValid() const { return mClipboard != nullptr; }

    // Replaces the clipboard's contents by data (which is emptied); an empty data empties the
    // clipboard. False when it could not be put there.
    bool Set(PlatformMimeData& data);
    bool IsOwn() const;

    bool HasFormat(const char* mimeType) override;
    bool ReadFormat(const char* mimeType, std::string& bytes) override;
    // As of the last change.
    bool HasText() override;
    bool ReadText(std::string& text) override;

    struct Clipboard;

private:
    Clipboard* mClipboard;  // owned; null when inert
};
