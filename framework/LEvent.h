#pragma once

// The event record: a three-word value passed and returned by value, never allocated.
//
// The name points at the text of a name word (framework/LEventNames.h); names compare by
// content (a null name equals ""), never by pointer. A consumed event has all three fields
// null; so has LEvent{}.

#include "foundation/StrHelpers.h"

class LHandler;

struct LEvent {
    const char* mName = nullptr;  // the text of a name word; null when consumed
    LHandler* mSender = nullptr;  // on whose behalf it travels; not owned
    LHandler* mTarget = nullptr;  // who receives it next, null for nobody; not owned

    // An event whose name is the text the word holds now.
    static LEvent Make(const char* word, LHandler* sender, LHandler* target)
    {
        return {word, sender, target};
    }
    // The same name and sender for a new target.
    static LEvent Forward(const LEvent& event, LHandler* target)
    {
        return {event.mName, event.mSender, target};
    }
    static void Consume(LEvent& event) { event = LEvent{}; }

    bool Is(const char* name) const { return StrEq(mName, name); }
    bool IsConsumed() const { return !mName && !mSender && !mTarget; }
};
