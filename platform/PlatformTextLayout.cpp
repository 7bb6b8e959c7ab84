/*
 * Turns one text with its font, alignment and wrapping into Qt line layouts, and measures or
 * paints from them. The setters only store a value and drop the current layout; shaping waits
 * until a measuring or drawing call asks LayOut for a width. LayOut looks the settings and that
 * width up in a per-object cache and shapes on a miss, so returning to an earlier text costs a
 * lookup. Exceptions while shaping or painting end in the public methods, the measuring ones
 * giving a fallback number.
 */
#include "platform/PlatformTextLayout.h"

#include "platform/PlatformFontQt.h"
#include "platform/PlatformPainterQt.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// At this width or above LayOut turns wrapping off, so only line separators end a line.
constexpr double kUnlimited = 1.0e7;
// Laid-out texts kept per layout; a shared box that shows many texts in turn (the parts of a
// diagram) shapes each once. Past this many the cache starts again.
constexpr size_t kMaxKept = 1024;

}  // namespace

// What a kept layout was made of; the font by the serial it had in this layout.
struct LayoutKey {
    QString mText;
    uint64_t mFont;
    int mFlags;
    double mWidth;

    // Widths compare exactly: 100 and 100.5 are two entries, each shaped on its own.
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const
    {
        size_t h = qHash(k.mText);
        h = h * 1000003u ^ std::hash<uint64_t>()(k.mFont);
        h = h * 1000003u ^ std::hash<int>()(k.mFlags);
        return h * 1000003u ^ std::hash<double>()(k.mWidth);
    }
};

struct PlatformTextLayout::Impl {
    QString mText;
    QFont mFont = QFont();
    // Counts up and never returns to an old value: fonts A, B, A get 0, 1, 2, so texts kept under
    // the first A are shaped again.
    uint64_t mFontSerial = 0; // changes with the font
    Qt::Alignment mAlignment = Qt::AlignLeft;
    bool mWrap = false;

    std::unordered_map<LayoutKey, std::unique_ptr<QTextLayout>, LayoutKeyHash> mKept;
    QTextLayout* mLayout = nullptr; // in mKept: the one the current settings and width gave
    // Means something only while mLayout is set; Changed leaves it as it is.
    double mLaidWidth = -1;
    double mNaturalWidth = -1; // -1: not measured

    // Must follow every change of a setting. The old layout is not freed: it stays in mKept under
    // its key and is found again if the settings come back.
    void Changed()
    {
        mLayout = nullptr;
        mNaturalWidth = -1;
    }

    // The layout of the current settings at width (wrapping as set, unless width is
    // kUnlimited), lines one line spacing apart from y = 0; kept or made now.
    QTextLayout& LayOut(double width)
    {
        if (mLayout && mLaidWidth == width)
            return *mLayout;
        // The flags pack alignment and wrapping into one number: left (1) with wrapping gives 3,
        // centred (4) without gives 8.
        LayoutKey key{mText, mFontSerial, int(mAlignment) * 2 + (mWrap ? 1 : 0), width};
        auto found = mKept.find(key);
        if (found == mKept.end()) {
            if (mKept.size() >= kMaxKept)
                mKept.clear();
            auto layout = std::make_unique<QTextLayout>(mText, mFont);
            QTextOption option(mAlignment);
            option.setWrapMode(mWrap && width < kUnlimited ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                           : QTextOption::NoWrap);
            layout->setTextOption(option);
            // Qt otherwise discards most of the shaping at endLayout and has to redo it when
            // drawing.
            layout->setCacheEnabled(true);
            // The font's own spacing, not each line's height, so a taller fallback glyph does not
            // push later lines down: with 15, the lines start at 0, 15, 30.
            const double spacing = QFontMetricsF(mFont).lineSpacing();
            double y = 0;
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, y));
                y += spacing;
            }
            layout->endLayout();
            // Stored only once the layout is complete, so an exception during shaping leaves no
            // half-made entry to be found later.
            found = mKept.emplace(std::move(key), std::move(layout)).first;
        }
        mLayout = found->second.get();
        mLaidWidth = width;
        return *mLayout;
    }
};

PlatformTextLayout::PlatformTextLayout() : mImpl(new Impl) {}

PlatformTextLayout::~PlatformTextLayout()
{
    delete mImpl;
}

void PlatformTextLayout::SetText(const char* utf8, uint32_t length)
{
    try {
        // A null pointer counts as an empty text, whatever length says.
        QString text = QString::fromUtf8(utf8, utf8 ? qsizetype(length) : 0);
        // Every line end, CR LF first, becomes the one separator the layout breaks at.
        if (text.contains(QChar('\r')) || text.contains(QChar('\n'))) {
            // Were CR replaced first, one CR LF would become two separators with an empty line
            // between them.
            text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
            text.replace(QChar('\r'), QChar::LineSeparator);
            text.replace(QChar('\n'), QChar::LineSeparator);
        }
        mImpl->mText = text;
    } catch (...) {
        mImpl->mText.clear();
    }
    mImpl->Changed();
}

void PlatformTextLayout::SetFont(const PlatformFont& font)
{
    try {
        const QFont qfont = PlatformFontAccess::Get(font);
        // Fonts can compare equal yet differ in which attributes were set explicitly, so the mask
        // is compared too. An unchanged font keeps its serial, and with it the kept layouts.
        if (qfont == mImpl->mFont && qfont.resolveMask() == mImpl->mFont.resolveMask())
            return;
        mImpl->mFont = qfont;
        ++mImpl->mFontSerial;
    } catch (...) {
    }
    mImpl->Changed();
}

void PlatformTextLayout::SetAlignment(PlatformTextAlign alignment)
{
    const Qt::Alignment a = alignment == PlatformTextAlign::kCenter  ? Qt::AlignHCenter
                            : alignment == PlatformTextAlign::kRight ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
    if (a == mImpl->mAlignment)
        return;
    mImpl->mAlignment = a;
    mImpl->Changed();
}

void PlatformTextLayout::SetWordWrap(bool wrap)
{
    if (wrap == mImpl->mWrap)
        return;
    mImpl->mWrap = wrap;
    mImpl->Changed();
}

double PlatformTextLayout::NaturalWidth()
{
    if (mImpl->mNaturalWidth >= 0)
        return mImpl->mNaturalWidth;
    try {
        // naturalTextWidth counts the text alone, not the huge line width: lines of 40 and 62.5
        // give 62.5.
        const QTextLayout& layout = mImpl->LayOut(kUnlimited);
        double widest = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
        mImpl->mNaturalWidth = widest;
    } catch (...) {
        // Not stored, so the next call measures again.
        return 0;
    }
    return mImpl->mNaturalWidth;
}

uint32_t PlatformTextLayout::LineCount(double width)
{
    try {
        // Negative widths and NaN become 0; a NaN in the key would never equal itself, so its
        // entry could not be found again.
        const int n = mImpl->LayOut(width > 0 ? width : 0).lineCount();
        return n > 0 ? uint32_t(n) : 1;
    } catch (...) {
        return 1;
    }
}

void PlatformTextLayout::DrawLine(PlatformPainter& painter, double x, double baseline,
                                  double width, const PlatformRGBA& colour)
{
    // Written as a negation so that NaN is turned away too.
    if (!(width > 0))
        return;
    try {
        const QTextLayout& layout = mImpl->LayOut(width);
        if (layout.lineCount() == 0)
            return;
        QPainter* p = PlatformPainterAccess::Get(painter);
        const QTextLine line = layout.lineAt(0);
        // Qt places a line by its top: for a baseline of 20 and an ascent of 12 the drawing starts
        // at y = 8.
        const QPointF at(x, baseline - line.ascent());
        const QColor ink = QColor::fromRgbF(colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha);
        if (line.naturalTextWidth() <= width) {
            // Nothing reaches past the span: no clip needed (the common case, and cheaper).
            const QPen pen = p->pen();
            p->setPen(ink);
            line.draw(p, at);
            p->setPen(pen);
            return;
        }
        p->save();
        // Clipped at the ends of the span only.
        const double reach = 4 * (line.ascent() + line.descent()) + 4;
        // The clip is tall on purpose, so only the sides cut: ascent 12 and descent 4 give a reach
        // of 68 above and below the baseline. Intersecting keeps the caller's own clip in force.
        p->setClipRect(QRectF(x, baseline - reach, width, 2 * reach), Qt::IntersectClip);
        p->setPen(ink);
        line.draw(p, at);
        p->restore();
    } catch (...) {
    }
}

void PlatformTextLayout::DrawInRect(PlatformPainter& painter, const PlatformRect& rect,
                                    const PlatformRGBA& colour)
{
    const double width = double(rect.mRight) - rect.mLeft;
    const double height = double(rect.mBottom) - rect.mTop;
    if (!(width > 0) || !(height > 0))
        return;
    try {
        const QTextLayout& layout = mImpl->LayOut(width);
        QPainter* p = PlatformPainterAccess::Get(painter);
        p->save();
        p->setClipRect(QRectF(rect.mLeft, rect.mTop, width, height), Qt::IntersectClip);
        p->setPen(QColor::fromRgbF(colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha));
        // The lines already carry their y from LayOut, so the rect's corner is the only offset; a
        // line crossing the bottom edge is cut there.
        layout.draw(p, QPointF(rect.mLeft, rect.mTop));
        p->restore();
    } catch (...) {
    }
}
