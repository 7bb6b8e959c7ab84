/*
 * Turns a style or panel kind into a mask and a level by table lookup, then into the platform's
 * style flags, from which the native window is created. CreateWindow reads the mask through the
 * virtual Mask, so a subclass can change the decorations without replacing the factory. Kinds
 * outside the tables fall back to a default row.
 */
#include "framework/LWindowStyle.h"

#include "platform/PlatformWindow.h"

namespace {

struct StyleRow {
    u32 mMask;
    u32 mLevel;
};

// Indexed by style kind, so the order of the rows matters.
constexpr StyleRow kStyles[] = {
    {1, kLevelModalPanel},  {9, kLevelModalPanel}, {1, kLevelModalPanel}, {7, kLevelNormal},
    {5, kLevelNormal},      {0, kLevelNormal},     {15, kLevelNormal},    {13, kLevelNormal},
    {3, kLevelNormal},      {15, kLevelNormal},    {0, kLevelNormal},     {1, kLevelModalPanel},
    {0, kLevelNormal},
};
constexpr u32 kStyleCount = sizeof kStyles / sizeof kStyles[0];
constexpr StyleRow kOtherStyle{3, kLevelNormal};

constexpr u32 kPanelMasks[] = {19, 29, 31, 31, 17, 0};  // panel kinds 1 to 6
constexpr u32 kOtherPanelMask = 17;

// Where the frame puts the window before it sets the real bounds.
constexpr PlatformRect kFirstContent{40, 40, 160, 120};

// Mask 13 is 8 + 4 + 1: titled, miniaturizable and resizable, but not closable. The utility bit is
// not translated here; panels are marked by mPanel instead.
PlatformWindowStyle FromMask(u32 mask)
{
    PlatformWindowStyle style;
    style.mTitled = (mask & kStyleTitled) != 0;
    style.mClosable = (mask & kStyleClosable) != 0;
    style.mMinimizable = (mask & kStyleMiniaturizable) != 0;
    style.mResizable = (mask & kStyleResizable) != 0;
    return style;
}

}  // namespace

void DefaultCloseProc(PlatformWindow* native)
{
    if (native)
        native->Dispose();
}

LWindowStyle::LWindowStyle(u32 styleKind) : mKind(styleKind)
{
}

LWindowCloseProc LWindowStyle::CloseProc() const
{
    return DefaultCloseProc;
}

u32 LWindowStyle::Mask() const
{
    return mKind < kStyleCount ? kStyles[mKind].mMask : kOtherStyle.mMask;
}

u32 LWindowStyle::Level() const
{
    return mKind < kStyleCount ? kStyles[mKind].mLevel : kOtherStyle.mLevel;
}

PlatformWindow* LWindowStyle::CreateWindow() const
{
    PlatformWindowStyle style = FromMask(Mask());
    // The level reaches the platform only as this dialog flag.
    style.mDialog = Level() == kLevelModalPanel;
    return MakeWindow(style);
}

PlatformWindow* LWindowStyle::MakeWindow(const PlatformWindowStyle& style)
{
    return PlatformWindow::Create(style, kFirstContent);
}

LPanelStyle::LPanelStyle(u32 panelKind, u32 flags) : LWindowStyle(panelKind), mFlags(flags)
{
}

u32 LPanelStyle::Mask() const
{
    // Panel kinds start at 1 and the table at 0. The lower bound keeps kind 0 from wrapping around
    // to a huge index.
    return mKind >= 1 && mKind <= 6 ? kPanelMasks[mKind - 1] : kOtherPanelMask;
}

u32 LPanelStyle::Level() const
{
    return (mFlags & kRaised) ? kLevelRaisedFloating : kLevelFloating;
}

PlatformWindow* LPanelStyle::CreateWindow() const
{
    PlatformWindowStyle style = FromMask(Mask());
    style.mPanel = true;
    style.mRaised = (mFlags & kRaised) != 0;
    // The flag has the opposite sense: kStayOnScreen set means the panel does not hide.
    style.mHidesOnDeactivate = (mFlags & kStayOnScreen) == 0;
    style.mShowsWithoutActivating = true;
    style.mIgnoresMouse = IgnoresMouse();
    return MakeWindow(style);
}
