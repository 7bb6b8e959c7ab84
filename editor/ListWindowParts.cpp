#include "editor/ListWindowParts.h"

#include "framework/LWindowStyle.h"

LRefOf<LStrListHolder> LoadLayoutRes(const char* name)
{
    LRefOf<LStrListHolder> layout;
    LoadStrList(layout, FourCC("TLYO"), LResId(name));
    return layout;
}

LRefOf<LStrListHolder> LoadStringsRes(const char* name)
{
    LRefOf<LStrListHolder> strings;
    LoadStrList(strings, FourCC("CST#"), LResId(name));
    return strings;
}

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
