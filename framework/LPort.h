#pragma once

// Drawing ports. All drawing and text measuring of panes goes through a port: a platform
// painter (platform/PlatformPainter.h; null when the port cannot draw) plus the state the
// framework keeps beside it: a clip region in the port's current coordinates, the origin of
// those coordinates relative to the painter's initial ones, and the background colour in
// effect (panes that erase read it).
//
// Frames and panes change origin, clip and background with change records whose savers undo
// the change when they go out of scope, strictly nested:
//
//     LPortClipSaver clip(port.IntersectClip(rectRegion));
//     LPortOriginSaver origin(port.MoveOrigin(left, top));
//
// Clipping is lazy: moving the origin leaves the clip region alone and adds the opposite
// movement to a pending offset, applied when the clip is next read or applied. The clip
// reaches the painter only inside an LPortState (every painting runs in one), which sets it
// fresh from the region and drops it again when it ends; an empty clip hides everything.
//
// Main thread only.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LRegion.h"
#include "framework/LThemeColor.h"
#include "platform/PlatformGeometry.h"

class PlatformPainter;
class LPort;

// Dirty bits of a port.
constexpr u8 kPortClipDirty = 0x2;
constexpr u8 kPortColorDirty = 0x4;

struct LPortOriginChange {
    LPort* mPort;
    i32 mDx;
    i32 mDy;
};

struct LPortClipChange {
    LPort* mPort;
    LRegionRef mOldClip;
};

struct LPortColorChange {
    LPort* mPort;
    LThemeColorRef mOldColor;
};

class LPort {
public:
    LPort() = default;
    LPort(const LPort&) = delete;
    LPort& operator=(const LPort&) = delete;
    virtual ~LPort() = default;

    PlatformPainter* Context() const { return mContext; }
    // Ports that really paint (window drawing, bitmaps), not measuring ones.
    bool IsDrawing() const { return mDrawing != 0; }
    // Bits per pixel of a bitmap port; 1 otherwise.
    u8 Depth() const { return mDepth; }
    const CLPoint& Origin() const { return mOrigin; }
    u8 Dirty() const { return mDirty; }
    const LThemeColorRef& Background() const { return mColor; }
    // The clip in the current coordinates (the pending offset applied).
    const LRegionRef& Clip();

    // origin += (dx, dy); the clip follows later. (0, 0) changes nothing. The saver moves the
    // painter's coordinates with it.
    LPortOriginChange MoveOrigin(i32 dx, i32 dy);
    // clip = clip ∩ region, keeping the old clip for the saver.
    LPortClipChange IntersectClip(const LRegionRef& region);
    // The background colour in effect becomes colour.
    LPortColorChange SetBackground(const LThemeColorRef& colour);
    // The clip (pending offset applied), which the port then no longer has.
    LRegionRef ResetClip();
    // Applies the pending offset and, when the clip changed, clips the painter to it. Nothing
    // without a painter.
    void ApplyPending();
    // The painter's fill and stroke colour (ApplyColor).
    void SetColor(const LThemeColorRef& colour);

    // A scratch array of the port's for handing rectangles to the painter.
    LArrayOf<PlatformRect>& RectScratch() { return mRects; }

protected:
    PlatformPainter* mContext = nullptr; // not owned
    LRegionRef mClip;
    LThemeColorRef mColor;
    CLPoint mPending;
    CLPoint mOrigin;
    u8 mDrawing = 0;
    u8 mDepth = 1;
    u8 mDirty = 0;

private:
    friend class LPortOriginSaver;
    friend class LPortClipSaver;
    friend class LPortColorSaver;
    friend class LPortState;
    void ApplyOffset();

    LArrayOf<PlatformRect> mRects;
};

// Undo a change of the port when destroyed.
class LPortOriginSaver {
public:
    explicit LPortOriginSaver(const LPortOriginChange& change);
    ~LPortOriginSaver();
    LPortOriginSaver(const LPortOriginSaver&) = delete;
    LPortOriginSaver& operator=(const LPortOriginSaver&) = delete;

private:
    LPortOriginChange mChange;
};

class LPortClipSaver {
public:
    explicit LPortClipSaver(LPortClipChange change);
    ~LPortClipSaver();
    LPortClipSaver(const LPortClipSaver&) = delete;
    LPortClipSaver& operator=(const LPortClipSaver&) = delete;

private:
    LPortClipChange mChange;
};

class LPortColorSaver {
public:
    explicit LPortColorSaver(LPortColorChange change);
    ~LPortColorSaver();
    LPortColorSaver(const LPortColorSaver&) = delete;
    LPortColorSaver& operator=(const LPortColorSaver&) = delete;

private:
    LPortColorChange mChange;
};

// Saves the painter's state and applies the port's pending clip for one painting; restores
// both when destroyed, so that the next painting applies the clip again.
class LPortState {
public:
    explicit LPortState(LPort& port);
    ~LPortState();
    LPortState(const LPortState&) = delete;
    LPortState& operator=(const LPortState&) = delete;

private:
    LPort& mPort;
    u8 mDirty;
};
