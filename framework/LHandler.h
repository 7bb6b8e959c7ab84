#pragma once

// Handlers and the one dispatch loop. Main thread only.
//
// Every handler has a next handler (not owned, may be null); the next links form chains that
// end at the application object. DispatchEvent delivers an event synchronously and
// re-entrantly (a handler may dispatch further events): it calls the target's HandleEvent and
// goes on with whatever that returns, until
//   - the event has no sender or no target (a consumed event has neither), or
//   - the handler just called was the event's sender and returned it with the same sender
//     and the same name text (the event came back to its sender, who handed it on unchanged).
// A change of sender, or of name text with the same sender, always goes on. So an unconsumed
// event walks the chain to the application, which hands it back to the sender, and ends
// there; an event whose sender is its target is handled by the sender alone.
//
// The destructor sends "LHandler_Destructing" {sender = this, target = next} as the last act
// of the handler. It runs after every derived destructor, when the object is a plain
// LHandler again, so no derived HandleEvent sees it; handlers up the chain use it to forget
// the dying one. A handler whose next is null sends nothing.

#include "framework/LEvent.h"

class LHandler {
public:
    explicit LHandler(LHandler* next) : mNext(next) {}
    LHandler(const LHandler&) = delete;
    LHandler& operator=(const LHandler&) = delete;
    virtual ~LHandler();

    // The default passes the event to next, or back to its sender when next is null.
    virtual LEvent HandleEvent(LEvent event);

    LHandler* Next() const { return mNext; }

    // True when wanted is not null and is stop, or is met walking from start (inclusive)
    // along the next links before the walk meets stop or ends.
    static bool ChainContains(const LHandler* stop, const LHandler* start,
                              const LHandler* wanted);

protected:
    LHandler* mNext; // not owned
};

void DispatchEvent(LEvent event);
