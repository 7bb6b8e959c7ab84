#pragma once

// Window styles: counted factories of native windows, held by the frames that make windows.
//
// LWindowStyle makes an ordinary window or a dialog from its style kind; LPanelStyle a
// floating panel from its panel kind and flags. The style mask bits: 1 titled, 2 closable,
// 4 miniaturizable, 8 resizable (panels also 16, the utility window); the levels: 0 normal,
// 3 floating, 4 raised floating, 8 modal panel (dialogs). Main thread only.
//
//   style kind  mask  level       panel kind  mask
//   0            1     8          1           19
//   1            9     8          2           29
//   2            1     8          3           31
//   3            7     0          4           31
//   4            5     0          5           17
//   5            0     0          6            0 (and the panel ignores the mouse)
//   6           15     0          other       17
//   7           13     0
//   8            3     0
//   9           15     0
//   10           0     0
//   11           1     8
//   12           0     0
//   above 12     3     0
//
// Panel flags: bit 0 set keeps the panel on screen while the application is inactive (else it
// goes out of sight then); bit 1 raises it to level 4. Panels never take the focus when shown;
// they take it when one of their fields asks.

#include "foundation/LRef.h"
#include "foundation/LTypes.h"

class PlatformWindow;
struct PlatformWindowStyle;

// What a window does with its native window when it goes.
using LWindowCloseProc = void (*)(PlatformWindow* native);
// The default: the native window is disposed of (platform/PlatformWindow.h).
void DefaultCloseProc(PlatformWindow* native);

constexpr u32 kStyleTitled = 1;
constexpr u32 kStyleClosable = 2;
constexpr u32 kStyleMiniaturizable = 4;
constexpr u32 kStyleResizable = 8;
constexpr u32 kStyleUtility = 16;

constexpr u32 kLevelNormal = 0;
constexpr u32 kLevelFloating = 3;
constexpr u32 kLevelRaisedFloating = 4;
constexpr u32 kLevelModalPanel = 8;

class LWindowStyle : public LRefCounted {
public:
    explicit LWindowStyle(u32 styleKind);
    ~LWindowStyle() override = default;

    // The close procedure of windows of this style.
    virtual LWindowCloseProc CloseProc() const;
    // A hidden native window of the style for the content {40, 40, 160, 120} (the frame sets
    // the real bounds); null when none can be made. Transfers ownership.
    virtual PlatformWindow* CreateWindow() const;

    // The style's native mask and level.
    virtual u32 Mask() const;
    virtual u32 Level() const;

    u32 StyleKind() const { return mKind; }

protected:
    // The native window of a platform style.
    static PlatformWindow* MakeWindow(const PlatformWindowStyle& style);

    u32 mKind;
};

class LPanelStyle final : public LWindowStyle {
public:
    static constexpr u32 kStayOnScreen = 0x1;  // flag bit 0
    static constexpr u32 kRaised = 0x2;        // flag bit 1

    LPanelStyle(u32 panelKind, u32 flags);

    PlatformWindow* CreateWindow() const override;
    u32 Mask() const override;
    u32 Level() const override;

    u32 PanelKind() const { return mKind; }
    u32 Flags() const { return mFlags; }
    bool IgnoresMouse() const { return mKind == 6; }

private:
    u32 mFlags;
};

using LWindowStyleRef = LRefOf<LWindowStyle>;
