/*
 * Draws through a QPainter that it does not own and that PlatformPainterAccess::Make wraps. Clip,
 * origin, colour and blend mode live in that QPainter alone, so Save and Restore only forward to
 * it, and fills and lines take their colour from its brush and pen. Rectangles pass through
 * ToQRect, which turns empty or inverted ones into an empty QRect that fills and images skip.
 */
#include "platform/PlatformPainterQt.h"

#include "platform/PlatformImageQt.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <memory>
#include <vector>

struct PlatformPainter::Impl {
    QPainter* mPainter; // not owned
    // Working list of ClipToRects, kept here so that its capacity is reused from call to call.
    std::vector<QRect> mScratch;
};

namespace {

QRect ToQRect(const PlatformRect& r)
{
    // Widths computed wide; an empty or inverted rectangle gives an empty QRect.
    const int64_t w = int64_t(r.mRight) - r.mLeft;
    const int64_t h = int64_t(r.mBottom) - r.mTop;
    if (w <= 0 || h <= 0)
        return QRect();
    // Edges at -2000000000 and 2000000000 are 4000000000 apart, more than an int holds, so the
    // size is cut to INT32_MAX.
    return QRect(r.mLeft, r.mTop, int(w > INT32_MAX ? INT32_MAX : w),
                 int(h > INT32_MAX ? INT32_MAX : h));
}

QPainter::CompositionMode ToComposition(PlatformBlendMode mode)
{
    switch (mode) {
    case PlatformBlendMode::kDifference:
        return QPainter::CompositionMode_Difference;
    case PlatformBlendMode::kMultiply:
        return QPainter::CompositionMode_Multiply;
    case PlatformBlendMode::kScreen:
        return QPainter::CompositionMode_Screen;
    // kNormal comes here, as does a value outside the enumeration.
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

}  // namespace

PlatformPainter::~PlatformPainter()
{
    // Frees only the wrapper's state; the QPainter stays with the target that made it.
    delete mImpl;
}

void PlatformPainter::Save()
{
    mImpl->mPainter->save();
}

void PlatformPainter::Restore()
{
    mImpl->mPainter->restore();
}

void PlatformPainter::Translate(int32_t dx, int32_t dy)
{
    mImpl->mPainter->translate(dx, dy);
}

void PlatformPainter::ClipToRects(const PlatformRect* rects, uint32_t count)
{
    if (count == 1) {
        // The common case, without building a region.
        mImpl->mPainter->setClipRect(ToQRect(rects[0]), Qt::IntersectClip);
        return;
    }
    try {
        std::vector<QRect>& list = mImpl->mScratch;
        list.clear();
        for (uint32_t i = 0; i < count; ++i) {
            // QRegion::setRects takes the list as it is given, so empty rectangles are left out
            // first; the others keep their order, on which the banding depends.
            const QRect r = ToQRect(rects[i]);
            if (!r.isEmpty())
                list.push_back(r);
        }
        QRegion region;
        if (!list.empty())
            region.setRects(list.data(), int(list.size()));
        // An empty region clips everything away.
        mImpl->mPainter->setClipRegion(region, Qt::IntersectClip);
    } catch (...) {
        // Without memory for the region nothing more is drawn, rather than something outside the
        // clip that was asked for.
        mImpl->mPainter->setClipRegion(QRegion(), Qt::IntersectClip);
    }
}

void PlatformPainter::SetColor(const PlatformRGBA& colour)
{
    QPainter* p = mImpl->mPainter;
    const QColor c = QColor::fromRgbF(colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha);
    // Skips a change of state when the colour is already set. The style has to be tested too: a
    // default QPainter has a black pen and a black brush of style NoBrush, so a first SetColor to
    // black would otherwise be skipped and fills would draw nothing.
    if (p->brush().style() == Qt::SolidPattern && p->brush().color() == c && p->pen().color() == c)
        return;
    p->setPen(QPen(c, 1));
    p->setBrush(c);
}

void PlatformPainter::SetBlendMode(PlatformBlendMode mode)
{
    mImpl->mPainter->setCompositionMode(ToComposition(mode));
}

void PlatformPainter::FillRects(const PlatformRect* rects, uint32_t count)
{
    QPainter* p = mImpl->mPainter;
    // fillRect uses the brush alone, so the pen adds no outline to the rectangles.
    const QBrush brush = p->brush();
    for (uint32_t i = 0; i < count; ++i) {
        const QRect r = ToQRect(rects[i]);
        if (!r.isEmpty())
            p->fillRect(r, brush);
    }
}

void PlatformPainter::StrokeLine(const PlatformPoint& from, const PlatformPoint& to,
                                 uint32_t width)
{
    // Qt draws a pen of width 0 as a line one pixel wide, so zero is turned away here; the upper
    // bound keeps the cast to int in range.
    if (width == 0 || width > uint32_t(INT32_MAX))
        return;
    QPainter* p = mImpl->mPainter;
    const int w = int(width);
    if (from.mY == to.mY || from.mX == to.mX) {
        // Along the pixel rows or columns: the rectangle of pixels the line covers.
        const int64_t x0 = std::min(from.mX, to.mX), x1 = std::max(from.mX, to.mX);
        const int64_t y0 = std::min(from.mY, to.mY), y1 = std::max(from.mY, to.mY);
        // From (2, 5) to (10, 5) with width 3 this is left 2, top 5, right 10, bottom 8: columns 2
        // to 9, rows 5 to 7. Two equal points give an empty rectangle and draw nothing. The far
        // edge is capped so that a line near the end of the range does not overflow.
        const PlatformRect r = from.mY == to.mY
                                   ? PlatformRect{int32_t(x0), from.mY, int32_t(x1),
                                                  int32_t(std::min<int64_t>(y0 + w, INT32_MAX))}
                                   : PlatformRect{from.mX, int32_t(y0),
                                                  int32_t(std::min<int64_t>(x0 + w, INT32_MAX)),
                                                  int32_t(y1)};
        FillRects(&r, 1);
        return;
    }
    // Keeps width, cap and antialiasing from leaking into later drawing; SetColor compares only
    // the pen's colour and would not put them back.
    p->save();
    QPen pen = p->pen();
    pen.setWidth(w);
    pen.setCapStyle(Qt::FlatCap);
    p->setPen(pen);
    p->setRenderHint(QPainter::Antialiasing, true);
    // Moves the stroke onto pixel centres: with width 1, a line from (0, 0) to (4, 3) runs from
    // (0.5, 0.5) to (4.5, 3.5).
    const double half = w / 2.0;
    p->drawLine(QPointF(from.mX + half, from.mY + half), QPointF(to.mX + half, to.mY + half));
    p->restore();
}

void PlatformPainter::DrawImage(const PlatformImage& image, const PlatformRect& rect)
{
    const QImage& qimage = PlatformImageAccess::Get(image);
    const QRect target = ToQRect(rect);
    if (qimage.isNull() || target.isEmpty())
        return;
    QPainter* p = mImpl->mPainter;
    // Smoothing only where image pixels do not fall one to one on device pixels.
    const double ratio = DevicePixelRatio();
    // A target 100 units wide on a 2x device matches an image of 200 pixels and is drawn
    // unsmoothed.
    const bool scaled = target.width() * ratio != qimage.width() ||
                        target.height() * ratio != qimage.height();
    const bool smooth = p->testRenderHint(QPainter::SmoothPixmapTransform);
    p->setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    p->drawImage(target, qimage);
    // The hint is the one setting changed here, so it is put back by hand instead of with a save
    // and restore.
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void PlatformPainter::DrawThemeFrame(PlatformThemeFrame kind, const PlatformRect& rect,
                                     bool active, bool focused)
{
    // The style belongs to QApplication, so the cast tests for exactly that; a QGuiApplication or
    // QCoreApplication is not enough.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    try {
        QStyle* style = QApplication::style();
        if (!style)
            return;
        QStyleOptionFrame option;
        option.palette = QApplication::palette();
        option.palette.setCurrentColorGroup(active ? QPalette::Active : QPalette::Inactive);
        option.state = QStyle::State_Enabled | QStyle::State_Sunken;
        if (active)
            option.state |= QStyle::State_Active;
        if (focused)
            option.state |= QStyle::State_HasFocus;
        // The clamp bounds how far the frame reaches beyond rect: a style that reports 0 gets 1,
        // one that reports 5 gets 3.
        const int frame =
            std::clamp(style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, nullptr), 1, 3);
        option.lineWidth = frame;
        option.midLineWidth = 0;
        // Grown outwards so that the frame surrounds the pane: with a frame of 2, edges at 10 and
        // 50 become 8 and 52.
        option.rect = ToQRect(rect).adjusted(-frame, -frame, frame, frame);
        QPainter* p = mImpl->mPainter;
        // A style may change pen, brush or clip while drawing; the restore below brings the
        // caller's back.
        p->save();
        if (kind == PlatformThemeFrame::kListBox) {
            option.frameShape = QFrame::StyledPanel;
            style->drawPrimitive(QStyle::PE_Frame, &option, p, nullptr);
        } else {
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, p, nullptr);
        }
        p->restore();
    } catch (...) {
    }
}

double PlatformPainter::DevicePixelRatio() const
{
    const QPaintDevice* device = mImpl->mPainter->device();
    // A QPainter that is not active has no device and counts as unscaled.
    return device ? device->devicePixelRatioF() : 1.0;
}

PlatformPainter* PlatformPainterAccess::Make(QPainter* painter)
{
    if (!painter)
        return nullptr;
    try {
        // The unique_ptr holds the state until the painter exists, so a failing second allocation
        // frees it. After that ~PlatformPainter deletes it, hence the release.
        auto impl = std::make_unique<PlatformPainter::Impl>(PlatformPainter::Impl{painter, {}});
        PlatformPainter* out = new PlatformPainter(impl.get());
        impl.release();
        return out;
    } catch (...) {
        return nullptr;
    }
}

QPainter* PlatformPainterAccess::Get(PlatformPainter& painter)
{
    return painter.mImpl->mPainter;
}
