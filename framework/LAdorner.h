#pragma once

// Adorners: the frames drawn around panes. Each reports the region it covers (for
// invalidation) and draws itself; the flags say whether the pane is shown (0x1), active (0x2)
// and focused (0x4).
//
// - LFrameBorder, the pane focus ring: a band of its width outside the rectangle (inside for a
//   negative width), filled with the keyboard-focus colour (theme kind 5) only when all three
//   flags are set.
// - LTextFieldBorder and LListBoxBorder, width 4: the desktop style's frame of a text field or
//   a list box around the rectangle, in the active look when 0x2 is set and with the focus
//   when 0x2 and 0x4 are, clipped to the border ring; when any flag is set.
//
// Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LRegion.h"
#include "platform/PlatformPainter.h"

class LPort;

constexpr u32 kAdornShown = 0x1;
constexpr u32 kAdornActive = 0x2;
constexpr u32 kAdornFocused = 0x4;

class LAdorner {
public:
    virtual i32 Width() const = 0;
    virtual ~LAdorner() = default;
    // Unites the covered region into both regions (redraw and erase).
    virtual void AddRegion(const CLRect& rect, u32 flags, LRegionRef& first,
                           LRegionRef& second) const = 0;
    virtual void Draw(LPort& port, const CLRect& rect, u32 flags) const = 0;
};

class LFrameBorder final : public LAdorner {
public:
    explicit LFrameBorder(i32 width) : mWidth(width) {}
    i32 Width() const override { return mWidth; }
    void AddRegion(const CLRect& rect, u32 flags, LRegionRef& first,
                   LRegionRef& second) const override;
    void Draw(LPort& port, const CLRect& rect, u32 flags) const override;

private:
    // The band between rect and rect grown by the width.
    LRegionRef Band(const CLRect& rect) const;
    i32 mWidth;
};

// The two theme borders: the same ring and drawing, another frame of the style.
class LThemeBorder : public LAdorner {
public:
    i32 Width() const override { return 4; }
    void AddRegion(const CLRect& rect, u32 flags, LRegionRef& first,
                   LRegionRef& second) const override;
    void Draw(LPort& port, const CLRect& rect, u32 flags) const override;

protected:
    explicit LThemeBorder(PlatformThemeFrame kind) : mKind(kind) {}

private:
    PlatformThemeFrame mKind;
};

class LTextFieldBorder final : public LThemeBorder {
public:
    LTextFieldBorder() : LThemeBorder(PlatformThemeFrame::kTextField) {}
};

class LListBoxBorder final : public LThemeBorder {
public:
    LListBoxBorder() : LThemeBorder(PlatformThemeFrame::kListBox) {}
};

// The ring from the adorner's width outside rect to one pixel inside it: rect grown by the
// width XOR rect shrunk by 1.
LRegionRef MakeBorderRingRegion(const LAdorner& adorner, const CLRect& rect);
// The region meets rect grown by the adorner's width (not grown for a width of 0 or less).
bool HitTestBorder(const LAdorner& adorner, const LRegionRef& region, const CLRect& rect);
