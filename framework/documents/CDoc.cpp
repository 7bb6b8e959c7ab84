/*
 * Links a document to its frame: the frame's activation and close events are turned into document
 * events for the next handler, and the frame's title comes from the document's path. The base
 * class has no frame and agrees to every open and close; subclasses override GetFrame, Open and
 * CanClose to change that.
 */
#include "framework/documents/CDoc.h"

#include "document/PrefValues.h"
#include "foundation/LStrBuilder.h"
#include "foundation/UrlHelpers.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LSpecialFolders.h"

namespace {

constexpr const char* kUntitled = "untitled";

} // namespace

CDoc::CDoc(LHandler* next, CRecord* docRef) : LHandler(next), mDocRef(docRef) {}

CDoc::~CDoc() = default;

LEvent CDoc::HandleEvent(LEvent event)
{
    LFrame* frame = GetFrame();
    if (frame && event.mSender == frame) {
        if (event.Is(LFrame_Activate))
            return LEvent::Make(CDoc_Active, this, mNext);
        if (event.Is(LFrame_Close)) {
            if (!CanClose()) {
                // A refused close is consumed here, so no CDoc_Close is made from it.
                LEvent::Consume(event);
                return event;
            }
            return LEvent::Make(CDoc_Close, this, mNext);
        }
    }
    return LHandler::HandleEvent(event);
}

LFrame* CDoc::GetFrame()
{
    return nullptr;
}

bool CDoc::Open(const LStr&, LStr&)
{
    return true;
}

bool CDoc::CanClose()
{
    return true;
}

void CDoc::Show()
{
    if (LFrame* frame = GetFrame())
        frame->Show();
}

LStr CDoc::GetDisplayName() const
{
    const LStr path = GetDocRefPathString(mDocRef);
    // A document without a path yet is shown as untitled.
    if (path.IsEmpty())
        return LStr(kUntitled);
    return UrlFileNameStr(path);
}

void CDoc::UpdateTitle()
{
    if (LFrame* frame = GetFrame())
        frame->SetTitle(GetDisplayName().CStr());
}

LStr CDoc::MakeDefaultFileName(const LStr& path, const LStr& lastFile, const LStr& extension)
{
    // An existing path wins, then the place of the last file, then the documents folder.
    if (!path.IsEmpty())
        return path;
    LStrBuilder name;
    name.AppendCStr(kUntitled);
    // The dot is added here, so the extension comes without one: "txt" gives "untitled.txt".
    name.AppendCStr(".");
    name.AppendCStr(extension.CStr());
    LStr url;
    if (!lastFile.IsEmpty()) {
        url = lastFile;
        ResolveUrlPath(url, name.CStr());
        return url;
    }
    const LStr folder = gSpecialFolders ? gSpecialFolders->Folder(LSpecialFolders::kDocuments)
                                        : LStr();
    LStrBuilder full;
    full.AppendCStr(folder.CStr());
    AppendUrlSegment(full, name.CStr());
    return LStr(full.CStr());
}
