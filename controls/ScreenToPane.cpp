/*
 * Builds the pane's draw context afresh at each call and lets LPaneGC convert the point.
 */
#include "controls/ScreenToPane.h"

#include "framework/LDrawContext.h"
#include "framework/LWinGC.h"

CLPoint ScreenToPane(LPane& pane, const CLPoint& point)
{
    LDrawContext context;
    LDrawContext::ForPane(context, &pane);
    const LPaneGC port(context);
    return port.ScreenToLocal(point);
}
