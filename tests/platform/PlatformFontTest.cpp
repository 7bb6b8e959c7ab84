// The standard fonts: the small font is the desktop's smallest readable font, but never
// larger than the general font (a desktop without a theme of its own answers Qt's default
// font there).

#include "platform/PlatformFontQt.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PlatformFontTest, TheSmallFontIsNeverLargerThanTheGeneralOne)
{
    const PlatformFont small = PlatformFont::Standard(PlatformStdFont::kSmall);
    const PlatformFont general = PlatformFont::Standard(PlatformStdFont::kGeneral);
    ASSERT_TRUE(small.IsValid());
    ASSERT_TRUE(general.IsValid());
    const QFont readable = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    EXPECT_EQ(small.PointSize(), std::min(readable.pointSizeF(), general.PointSize()));
    EXPECT_EQ(small.FamilyName(), PlatformFontAccess::Make(readable).FamilyName());
}

}  // namespace
