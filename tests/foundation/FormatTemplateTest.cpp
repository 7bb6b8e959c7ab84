#include "foundation/FormatTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatTemplateTest, Table)
{
    const char* const two[] = {"3", "7"};
    const char* const withNull[] = {"a", nullptr, "c"};
    const char* const percent[] = {"%1"}; // an argument is copied, not expanded
    const char* const ten[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    struct Case {
        const char* tmpl;
        const char* const* args;
        u32 count;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, two, 2, ""},
        {"", two, 2, ""},
        {"plain", nullptr, 0, "plain"},
        {"%0 of %1", two, 2, "3 of 7"},
        {"%1%0%1", two, 2, "737"},
        {"100%%", two, 2, "100%"},
        {"%%0", two, 2, "%0"},           // the escape is taken first
        {"%%%0", two, 2, "%3"},
        {"%5", two, 2, ""},              // no such argument: "%" and selector dropped
        {"a%2b", two, 2, "ab"},
        {"%0", nullptr, 0, ""},          // no arguments at all
        {"x%", two, 2, "x"},             // a last "%" is dropped
        {"x%q y", two, 2, "x y"},        // an unknown selector is dropped
        {"%-%/", two, 2, ""},
        {"[%1]", withNull, 3, "[]"},     // a null argument writes nothing
        {"%2%0", withNull, 3, "ca"},
        {"%0", percent, 1, "%1"},
        {"%9%0", ten, 10, "90"},
        {"5%\xC3\xA9!", two, 2, "5!"},   // a dropped selector takes its whole character
        {"\xC3\xA9%0\xE2\x82\xAC", two, 2, "\xC3\xA9" "3\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatTemplate(c.tmpl, c.args, c.count).CStr(), c.text)
            << (c.tmpl ? c.tmpl : "(null)");
}

TEST(FormatTemplateTest, ArgumentsFromAnArray)
{
    LArrayOf<const char*> args;
    EXPECT_STREQ(FormatTemplateArr("Undo %0", args).CStr(), "Undo ");
    ASSERT_TRUE(args.AppendOne("Typing"));
    EXPECT_STREQ(FormatTemplateArr("Undo %0", args).CStr(), "Undo Typing");
    ASSERT_TRUE(args.AppendOne("twice"));
    EXPECT_STREQ(FormatTemplateArr("%1: %0 %2", args).CStr(), "twice: Typing ");
}

TEST(FormatTemplateTest, LongResultsAreKeptWhole)
{
    std::string argument(200, 'x');
    const char* const args[] = {argument.c_str()};
    LStr text = FormatTemplate("<%0|%0>", args, 1);
    EXPECT_EQ(std::string(text.CStr()), "<" + argument + "|" + argument + ">");
}

} // namespace
