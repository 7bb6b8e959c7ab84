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

namespace {

constexpr double kUnlimited = 1.0e7;

}  // namespace

struct PlatformTextLayout::Impl {
    QString mText;
    QFont mFont = QFont();
    Qt::Alignment mAlignment = Qt::AlignLeft;
    bool mWrap = false;

    QTextLayout mLayout;
    bool mLaidOut = false;
    double mLaidWidth = -1;  // the width of the layout kept, kUnlimited for the natural one
    double mNaturalWidth = -1;  // -1: not measured

    void Changed()
    {
        mLaidOut = false;
        mNaturalWidth = -1;
    }

    // Lays the lines out at width (wrapping as set, unless width is kUnlimited), one line
    // spacing apart from y = 0.
    void LayOut(double width)
    {
        if (mLaidOut && mLaidWidth == width)
            return;
        mLayout.clearLayout();
        mLayout.setText(mText);
        mLayout.setFont(mFont);
        QTextOption option(mAlignment);
        option.setWrapMode(mWrap && width < kUnlimited ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                       : QTextOption::NoWrap);
        mLayout.setTextOption(option);
        const double spacing = QFontMetricsF(mFont).lineSpacing();
        double y = 0;
        mLayout.beginLayout();
        for (QTextLine line = mLayout.createLine(); line.isValid(); line = mLayout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += spacing;
        }
        mLayout.endLayout();
        mLaidOut = true;
        mLaidWidth = width;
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
        QString text = QString::fromUtf8(utf8, utf8 ? qsizetype(length) : 0);
        // Every line end, CR LF first, becomes the one separator the layout breaks at.
        text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
        text.replace(QChar('\r'), QChar::LineSeparator);
        text.replace(QChar('\n'), QChar::LineSeparator);
        mImpl->mText = text;
    } catch (...) {
        mImpl->mText.clear();
    }
    mImpl->Changed();
}

void PlatformTextLayout::SetFont(const PlatformFont& font)
{
    mImpl->mFont = PlatformFontAccess::Get(font);
    mImpl->Changed();
}

void PlatformTextLayout::SetAlignment(PlatformTextAlign alignment)
{
    mImpl->mAlignment = alignment == PlatformTextAlign::kCenter  ? Qt::AlignHCenter
                        : alignment == PlatformTextAlign::kRight ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
    mImpl->Changed();
}

void PlatformTextLayout::SetWordWrap(bool wrap)
{
    mImpl->mWrap = wrap;
    mImpl->Changed();
}

double PlatformTextLayout::NaturalWidth()
{
    if (mImpl->mNaturalWidth >= 0)
        return mImpl->mNaturalWidth;
    try {
        mImpl->LayOut(kUnlimited);
        double widest = 0;
        for (int i = 0; i < mImpl->mLayout.lineCount(); ++i)
            widest = std::max(widest, mImpl->mLayout.lineAt(i).naturalTextWidth());
        mImpl->mNaturalWidth = widest;
    } catch (...) {
        return 0;
    }
    return mImpl->mNaturalWidth;
}

uint32_t PlatformTextLayout::LineCount(double width)
{
    try {
        mImpl->LayOut(width > 0 ? width : 0);
        const int n = mImpl->mLayout.lineCount();
        return n > 0 ? uint32_t(n) : 1;
    } catch (...) {
        return 1;
    }
}

void PlatformTextLayout::DrawLine(PlatformPainter& painter, double x, double baseline,
                                  double width, const PlatformRGBA& colour)
{
    if (!(width > 0))
        return;
    try {
        mImpl->LayOut(width);
        if (mImpl->mLayout.lineCount() == 0)
            return;
        QPainter* p = PlatformPainterAccess::Get(painter);
        const QTextLine line = mImpl->mLayout.lineAt(0);
        p->save();
        // Clipped at the ends of the span only.
        const double reach = 4 * (line.ascent() + line.descent()) + 4;
        p->setClipRect(QRectF(x, baseline - reach, width, 2 * reach), Qt::IntersectClip);
        p->setPen(QColor::fromRgbF(colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha));
        line.draw(p, QPointF(x, baseline - line.ascent()));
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
        mImpl->LayOut(width);
        QPainter* p = PlatformPainterAccess::Get(painter);
        p->save();
        p->setClipRect(QRectF(rect.mLeft, rect.mTop, width, height), Qt::IntersectClip);
        p->setPen(QColor::fromRgbF(colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha));
        mImpl->mLayout.draw(p, QPointF(rect.mLeft, rect.mTop));
        p->restore();
    } catch (...) {
    }
}
