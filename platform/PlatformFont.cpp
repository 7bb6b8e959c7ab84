/*
 * Wraps a QFont in a small value type whose null pointer means no font. Each factory and each
 * modifier ends in PlatformFontAccess::Make, which puts a finished QFont into a shared constant
 * Impl. A modifier therefore copies the QFont, changes the copy and wraps it anew, so other
 * holders of the old Impl see no change.
 */
#include "platform/PlatformFontQt.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

struct PlatformFont::Impl {
    QFont mFont;
};

PlatformFont PlatformFont::Standard(PlatformStdFont which)
{
    try {
        switch (which) {
        case PlatformStdFont::kGeneral:
            return PlatformFontAccess::Make(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        case PlatformStdFont::kSmall: {
            // A desktop without a theme of its own answers Qt's default font, larger than the
            // general one; the small font is never larger than that.
            QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
            const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
            // A font sized in pixels reports -1 points, so a general font without a point size
            // sets no limit. With a general size of 10, a small font of 12 is cut to 10 and one of
            // 8 stays.
            if (general.pointSizeF() > 0 && font.pointSizeF() > general.pointSizeF())
                font.setPointSizeF(general.pointSizeF());
            return PlatformFontAccess::Make(font);
        }
        case PlatformStdFont::kFixed:
            return PlatformFontAccess::Make(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        default:
            return PlatformFontAccess::Make(QGuiApplication::font());
        }
    } catch (...) {
        return PlatformFont();
    }
}

PlatformFont PlatformFont::Named(const char* family, double pointSize)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!family || !*family || !(pointSize > 0))
        return PlatformFont();
    try {
        const QString name = QString::fromUtf8(family);
        // QFont silently substitutes another family for a missing one, so the installed list is
        // searched first and a miss can be told apart.
        const QStringList families = QFontDatabase::families();
        for (const QString& installed : families) {
            if (installed.compare(name, Qt::CaseInsensitive) == 0) {
                QFont font(installed);
                font.setPointSizeF(pointSize);
                return PlatformFontAccess::Make(font);
            }
        }
    } catch (...) {
    }
    return PlatformFont();
}

bool PlatformFont::IsValid() const
{
    return mImpl != nullptr;
}

PlatformFont PlatformFont::WithPointSize(double pointSize) const
{
    // An unusable size leaves the font as it is instead of making it invalid.
    if (!mImpl || !(pointSize > 0))
        return *this;
    QFont font = mImpl->mFont;
    font.setPointSizeF(pointSize);
    return PlatformFontAccess::Make(font);
}

PlatformFont PlatformFont::WithFixedPitch() const
{
    if (!mImpl)
        return *this;
    QFont font = mImpl->mFont;
    // The family is kept, so this is a request; the style hint steers Qt's matching when it has to
    // pick a substitute.
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return PlatformFontAccess::Make(font);
}

double PlatformFont::PointSize() const
{
    return mImpl ? mImpl->mFont.pointSizeF() : 0.0;
}

std::string PlatformFont::FamilyName() const
{
    try {
        // The family the font resolved to, not the one asked for ("monospace").
        return mImpl ? QFontInfo(mImpl->mFont).family().toStdString() : std::string();
    } catch (...) {
        return std::string();
    }
}

double PlatformFont::Ascent() const
{
    return mImpl ? QFontMetricsF(mImpl->mFont).ascent() : 0.0;
}

double PlatformFont::Descent() const
{
    return mImpl ? QFontMetricsF(mImpl->mFont).descent() : 0.0;
}

double PlatformFont::LineSpacing() const
{
    return mImpl ? QFontMetricsF(mImpl->mFont).lineSpacing() : 0.0;
}

QFont PlatformFontAccess::Get(const PlatformFont& font)
{
    // An invalid font becomes the application's font here, so callers that must tell the two apart
    // check IsValid first.
    return font.mImpl ? font.mImpl->mFont : QGuiApplication::font();
}

PlatformFont PlatformFontAccess::Make(const QFont& font)
{
    PlatformFont out;
    try {
        out.mImpl = std::make_shared<const PlatformFont::Impl>(PlatformFont::Impl{font});
    } catch (...) {
        // A failed allocation yields an invalid font instead of an exception.
        out.mImpl = nullptr;
    }
    return out;
}
