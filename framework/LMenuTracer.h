#pragma once

// Finding the menu that an item or a menu belongs to. FindMenuOnChain sends
// "LMenuTracer_Trace" from a tracer up the chain of a handler: every menu on the way reports
// itself to the tracer, which keeps the first menu with the wanted name (the first menu when
// the name is empty), and the menu bar at the top records itself and takes the event.
// Main thread only.

#include "foundation/LStr.h"
#include "framework/LHandler.h"

class LMenu;
class LMenuBar;

class LMenuTracer : public LHandler {
public:
    // wanted: the name of the menu looked for; null or "" for the first menu met.
    explicit LMenuTracer(const char* wanted);

    // A menu met on the way.
    void Report(LMenu* menu);
    // The bar at the top of the chain.
    void ReportBar(LMenuBar* bar) { mBar = bar; }

    LMenu* FoundMenu() const { return mMenu; }
    LMenuBar* FoundBar() const { return mBar; }

private:
    LStr mWanted;
    LMenu* mMenu = nullptr;    // not owned
    LMenuBar* mBar = nullptr;  // not owned
};

// The first menu named name on the chain above handler (from its next handler on); null.
LMenu* FindMenuOnChain(LHandler* handler, const char* name);
