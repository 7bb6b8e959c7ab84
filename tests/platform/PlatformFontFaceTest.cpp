// Faces of the installed fonts by PostScript name: every face Qt lists is found again by its
// name, its traits agree with Qt's font database, and names that name nothing give no font.

#include "platform/PlatformFontFace.h"
#include "platform/PlatformFontQt.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QFont Face(const QString& family, const QString& style, double points)
{
    QFont font = QFontDatabase::font(family, style, 12);
    font.setPointSizeF(points);
    return font;
}

TEST(PlatformFontFaceTest, EveryInstalledFaceIsFoundAgainByItsPostScriptName)
{
    int faces = 0;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        for (const QString& style : QFontDatabase::styles(family)) {
            SCOPED_TRACE((family + " " + style).toStdString());
            const PlatformFont font = PlatformFontAccess::Make(Face(family, style, 10.5));
            const PlatformFontFace face = PlatformFontFaceOf(font);
            ASSERT_FALSE(face.mPostScriptName.empty());
            const PlatformFont again =
                PlatformFontWithPostScriptName(face.mPostScriptName.c_str(), 10.5);
            ASSERT_TRUE(again.IsValid());
            EXPECT_EQ(PlatformFontFaceOf(again).mPostScriptName, face.mPostScriptName);
            EXPECT_EQ(again.PointSize(), 10.5);
            // The face chosen among the ones answering to this family and style is this one.
            EXPECT_EQ(face.mItalic, Face(family, style, 12).style() != QFont::StyleNormal);
            EXPECT_EQ(face.mBold, QFontDatabase::weight(family, style) >= QFont::DemiBold);
            ++faces;
        }
    }
    EXPECT_GT(faces, 0);
}

TEST(PlatformFontFaceTest, TheDejaVuFacesHaveTheirNamesAndTraits)
{
    // The faces of fonts-dejavu-core, which every machine of the project has.
    struct Case {
        const char* mFamily;
        const char* mStyle;
        const char* mName;
        bool mBold;
    };
    const Case cases[] = {
        {"DejaVu Sans", "Book", "DejaVuSans", false},
        {"DejaVu Sans", "Bold", "DejaVuSans-Bold", true},
        {"DejaVu Serif", "Book", "DejaVuSerif", false},
        {"DejaVu Sans Mono", "Bold", "DejaVuSansMono-Bold", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const PlatformFontFace face =
            PlatformFontFaceOf(PlatformFontAccess::Make(Face(c.mFamily, c.mStyle, 12)));
        EXPECT_EQ(face.mPostScriptName, c.mName);
        EXPECT_EQ(face.mBold, c.mBold);
        EXPECT_FALSE(face.mItalic);
        const PlatformFont byName = PlatformFontWithPostScriptName(c.mName, 12);
        EXPECT_EQ(byName.FamilyName(), c.mFamily);
        EXPECT_EQ(QFontInfo(PlatformFontAccess::Get(byName)).styleName().toStdString(), c.mStyle);
    }
    // A font asked for by its traits resolves to the face of those traits.
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setBold(true);
    EXPECT_EQ(PlatformFontFaceOf(PlatformFontAccess::Make(bold)).mPostScriptName,
              "DejaVuSans-Bold");
}

TEST(PlatformFontFaceTest, NamesThatNameNoFaceAndSizesNotPositiveGiveNoFont)
{
    EXPECT_FALSE(PlatformFontWithPostScriptName("NoSuchFace-Regular", 12).IsValid());
    EXPECT_FALSE(PlatformFontWithPostScriptName("", 12).IsValid());
    EXPECT_FALSE(PlatformFontWithPostScriptName(nullptr, 12).IsValid());
    EXPECT_FALSE(PlatformFontWithPostScriptName("DejaVuSans", 0).IsValid());
    EXPECT_FALSE(PlatformFontWithPostScriptName("DejaVuSans", -3).IsValid());
    const PlatformFontFace none = PlatformFontFaceOf(PlatformFont());
    EXPECT_TRUE(none.mPostScriptName.empty());
    EXPECT_FALSE(none.mBold || none.mItalic);
}

}  // namespace
