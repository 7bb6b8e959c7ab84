/*
 * Translates between a desktop font and its PostScript name by listing installed faces in
 * fontconfig. One direction takes the family, style and foundry that Qt resolved, lists the faces
 * that answer to them and reads the name from the best scoring one. The other lists the faces with
 * a given PostScript name and hands the first one's family and style back to Qt. Both run their
 * query through FcList, which frees the fontconfig objects on every way out.
 */
#include "platform/PlatformFontFace.h"

#include "platform/PlatformFontQt.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

namespace {

// Owns what fontconfig returns.
struct FcList {
    // May be null when memory runs out; callers test it before the first Add.
    FcPattern* mPattern = FcPatternCreate();
    FcObjectSet* mObjects = nullptr;
    FcFontSet* mFonts = nullptr;
    ~FcList()
    {
        if (mFonts)
            FcFontSetDestroy(mFonts);
        if (mObjects)
            FcObjectSetDestroy(mObjects);
        if (mPattern)
            FcPatternDestroy(mPattern);
    }
    void Add(const char* object, const QString& value)
    {
        const QByteArray utf8 = value.toUtf8();
        // fontconfig copies the string, so the temporary bytes may go when Add returns.
        FcPatternAddString(mPattern, object, reinterpret_cast<const FcChar8*>(utf8.constData()));
    }
    int Count() const { return mFonts ? mFonts->nfont : 0; }
    QString String(int font, const char* object) const
    {
        FcChar8* value = nullptr;
        // Takes the first of possibly several values. The text belongs to the pattern, hence the
        // copy into a QString.
        if (FcPatternGetString(mFonts->fonts[font], object, 0, &value) != FcResultMatch || !value)
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char*>(value));
    }
    int Integer(int font, const char* object, int otherwise) const
    {
        int value = 0;
        return FcPatternGetInteger(mFonts->fonts[font], object, 0, &value) == FcResultMatch
                   ? value
                   : otherwise;
    }
};

}  // namespace

PlatformFontFace PlatformFontFaceOf(const PlatformFont& font)
{
    PlatformFontFace face;
    // Without this test Get would supply the application's font and its face would be reported.
    if (!font.IsValid())
        return face;
    try {
        const QFontInfo info(PlatformFontAccess::Get(font));
        // Qt's own traits stand when fontconfig lists no face.
        face.mBold = info.bold();
        face.mItalic = info.italic();
        // Qt tells apart families of several foundries as "Family [Foundry]".
        QString family = info.family();
        QString foundry;
        const qsizetype bracket = family.indexOf(QStringLiteral(" ["));
        if (bracket > 0 && family.endsWith(QLatin1Char(']'))) {
            // For "Courier [Misc]" the bracket is at 7 and the size is 14, so 4 characters from
            // position 9 give "Misc" and the family is cut to "Courier".
            foundry = family.mid(bracket + 2, family.size() - bracket - 3);
            family.truncate(bracket);
        }
        const QString style = info.styleName();
        FcList list;
        if (!list.mPattern)
            return face;
        list.Add(FC_FAMILY, family);
        if (!style.isEmpty())
            list.Add(FC_STYLE, style);
        if (!foundry.isEmpty())
            list.Add(FC_FOUNDRY, foundry);
        list.mObjects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_WEIGHT,
                                         FC_SLANT, nullptr);
        if (!list.mObjects)
            return face;
        // Listing never substitutes: a pattern that nothing installed fits gives an empty set. The
        // null configuration means the current one.
        list.mFonts = FcFontList(nullptr, list.mPattern, list.mObjects);
        // A face also answers to the other names of its family and style ("DejaVu Sans
        // Condensed Bold" is also "DejaVu Sans" "Bold"): the one whose first names are these.
        int best = -1;
        int bestScore = -1;
        for (int i = 0; i < list.Count(); ++i) {
            // Style outweighs family: both equal give 3, style alone 2, family alone 1. A tie
            // keeps the earlier face, and even a score of 0 beats the starting -1.
            const int score = (list.String(i, FC_STYLE) == style ? 2 : 0) +
                              (list.String(i, FC_FAMILY) == family ? 1 : 0);
            if (score > bestScore) {
                best = i;
                bestScore = score;
            }
        }
        if (best < 0)
            return face;
        face.mPostScriptName = list.String(best, FC_POSTSCRIPT_NAME).toStdString();
        // A face without a usable weight counts as regular, thus not bold.
        face.mBold = list.Integer(best, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD;
        face.mItalic = list.Integer(best, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    } catch (...) {
        return PlatformFontFace();
    }
    return face;
}

PlatformFont PlatformFontWithPostScriptName(const char* name, double pointSize)
{
    if (!name || !*name || !(pointSize > 0))
        return PlatformFont();
    try {
        FcList list;
        if (!list.mPattern)
            return PlatformFont();
        list.Add(FC_POSTSCRIPT_NAME, QString::fromUtf8(name));
        list.mObjects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
        if (!list.mObjects)
            return PlatformFont();
        list.mFonts = FcFontList(nullptr, list.mPattern, list.mObjects);
        // Also keeps the reads of entry 0 below within the set.
        if (list.Count() == 0)
            return PlatformFont();
        const QString family = list.String(0, FC_FAMILY);
        const QString style = list.String(0, FC_STYLE);
        // For a family unknown to Qt the next call would answer with a default font instead of
        // failing.
        if (!QFontDatabase::hasFamily(family))
            return PlatformFont();
        // The size parameter is an integer, so 12 only fills the place until the real size,
        // perhaps 10.5, is set.
        QFont font = QFontDatabase::font(family, style, 12);
        font.setPointSizeF(pointSize);
        return PlatformFontAccess::Make(font);
    } catch (...) {
        return PlatformFont();
    }
}
