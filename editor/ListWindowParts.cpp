/*
 * Builds small framework values for list windows: a panel's frame specification, a standard font,
 * and an event already marked consumed.
 */
#include "editor/ListWindowParts.h"

#include "framework/LWindowStyle.h"

LFrameSpec ListPanelSpec()
{
    LFrameSpec spec;
    spec.Init(LFrameSpec::kFloatingPanel, new LPanelStyle(3, 0));
    return spec;
}

LFont StdFontOf(u32 id)
{
    LFont font;
    GetStdFont(font, id);
    return font;
}

LEvent ConsumedEvent()
{
    LEvent event;
    LEvent::Consume(event);
    return event;
}
