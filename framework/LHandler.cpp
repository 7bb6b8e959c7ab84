/*
 * Walks events along the next links, one handler at a time, until one consumes the event or its
 * sender returns it unchanged.
 */
#include "framework/LHandler.h"

#include "framework/LEventNames.h"

LHandler::~LHandler()
{
    // Only LHandler::HandleEvent can run for this object now, should the notice come back.
    DispatchEvent(LEvent::Make(LHandler_Destructing, this, mNext));
}

LEvent LHandler::HandleEvent(LEvent event)
{
    return LEvent::Forward(event, mNext ? mNext : event.mSender);
}

bool LHandler::ChainContains(const LHandler* stop, const LHandler* start,
                             const LHandler* wanted)
{
    if (!wanted)
        return false;
    // Tested apart because the walk ends before stop; it matches even if start's chain never
    // reaches it.
    if (wanted == stop)
        return true;
    for (const LHandler* h = start; h && h != stop; h = h->mNext) {
        if (h == wanted)
            return true;
    }
    return false;
}

void DispatchEvent(LEvent event)
{
    const char* lastName = event.mName;
    LHandler* lastSender = event.mSender;
    LEvent current = event;
    while (current.mSender && current.mTarget) {
        LHandler* handler = current.mTarget;
        current = handler->HandleEvent(current);
        if (current.mSender != lastSender) {
            lastSender = current.mSender;
            lastName = current.mName;
        } else if (!StrEq(current.mName, lastName)) {
            lastName = current.mName;
        } else if (handler == lastSender) {
            // S sends to A, whose next is null: A aims the event back at S, S returns it
            // unchanged, and the loop ends here.
            return;
        }
    }
}
