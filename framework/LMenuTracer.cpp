/*
 * Finds a menu by dispatching a stack-made tracer's event up a handler chain and reading the
 * result once the dispatch returns.
 */
#include "framework/LMenuTracer.h"

#include "foundation/StrHelpers.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"

LMenuTracer::LMenuTracer(const char* wanted) : LHandler(nullptr), mWanted(wanted) {}

void LMenuTracer::Report(LMenu* menu)
{
    // The first match is kept, so the nearest menu wins.
    if (mMenu || !menu)
        return;
    if (mWanted.IsEmpty() || StrEq(menu->Name().CStr(), mWanted.CStr()))
        mMenu = menu;
}

LMenu* FindMenuOnChain(LHandler* handler, const char* name)
{
    if (!handler)
        return nullptr;
    LMenuTracer tracer(name);
    DispatchEvent(LEvent::Make(LMenuTracer_Trace, &tracer, handler->Next()));
    return tracer.FoundMenu();
}
