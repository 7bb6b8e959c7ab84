/*
 * Carries an outside command with its file list and watches for its own event to return unhandled.
 */
#include "framework/CExtCmd.h"

#include "framework/LEventNames.h"

CExtCmd::CExtCmd(const LStr& command)
    : LHandler(nullptr), mCommand(command)
{
}

CExtCmd::~CExtCmd() = default;

bool CExtCmd::AddFile(const LStr& url)
{
    return mFiles.InsertAt(mFiles.Count(), url);
}

bool CExtCmd::GetFile(u32 i, LStr* out) const
{
    if (i >= mFiles.Count())
        return false;
    *out = mFiles.At(i);
    return true;
}

LEvent CExtCmd::HandleEvent(LEvent event)
{
    // Matching the sender keeps another command's CExtCmd_AE from clearing this pending mark.
    if (event.mSender == this && event.Is(CExtCmd_AE)) {
        mPending = 0;
        LEvent::Consume(event);
        return event;
    }
    return LHandler::HandleEvent(event);
}
