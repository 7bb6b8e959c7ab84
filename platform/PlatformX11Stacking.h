#pragma once

// Stacking one top-level widget directly below another on X11. For platform/ only.

class QWidget;

// Restacks window directly below sibling (both shown top-level widgets): by asking the window
// manager when one runs (the synthetic configure request to the root that the conventions for
// clients give), else by configuring the window itself. False when the application does not
// run on X11 (nothing is done then).
bool PlatformX11RestackBelow(QWidget* window, QWidget* sibling);
