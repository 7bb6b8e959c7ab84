#include "foundation/LURLParts.h"

#include "foundation/LStrBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Parts {
    const char* scheme;
    const char* netLoc;
    const char* path;
    const char* params;
    const char* query;
    const char* fragment;
};

void ExpectParts(const LURLParts& u, const Parts& p, const std::string& context)
{
    EXPECT_STREQ(u.mScheme.CStr(), p.scheme) << context;
    EXPECT_STREQ(u.mNetLoc.CStr(), p.netLoc) << context;
    EXPECT_STREQ(u.mPath.CStr(), p.path) << context;
    EXPECT_STREQ(u.mParams.CStr(), p.params) << context;
    EXPECT_STREQ(u.mQuery.CStr(), p.query) << context;
    EXPECT_STREQ(u.mFragment.CStr(), p.fragment) << context;
}

std::string Composed(const LURLParts& u)
{
    LStrBuilder b;
    u.Compose(b);
    return b.CStr();
}

} // namespace

TEST(LURLParts, ParsingSplitsTheSixParts)
{
    struct Case {
        const char* text;
        Parts parts;
    } cases[] = {
        {"s://h/p;q?r#f", {"s", "h", "/p", "q", "r", "f"}},
        {"http://a/b/c/d;p?q#f", {"http", "a", "/b/c/d", "p", "q", "f"}},
        {"file:///Root/a%20b", {"file", "", "/Root/a%20b", "", "", ""}},
        // The fragment is cut first, so "?" and ";" after "#" belong to it.
        {"a#b?c;d", {"", "", "a", "", "", "b?c;d"}},
        // The query is cut before the parameters: a ";" inside the query stays there.
        {"p?q;r", {"", "", "p", "", "q;r", ""}},
        // The net location runs to the next "/" only.
        {"//h?x/y", {"", "h?x", "/y", "", "", ""}},
        {"x+y.z-1:rest", {"x+y.z-1", "", "rest", "", "", ""}},
        {"a_b:c", {"", "", "a_b:c", "", "", ""}},  // "_" is no scheme character
        {":x", {"", "", ":x", "", "", ""}},        // an empty scheme is none
        {"", {"", "", "", "", "", ""}},
        {nullptr, {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases)
        ExpectParts(LURLParts(c.text), c.parts, c.text ? c.text : "(null)");
}

TEST(LURLParts, ComposingAHierarchicalUrlGivesItBack)
{
    for (const char* text : {"s://h/p;q?r#f", "http://a/b/c/d;p?q#f", "file:///Root/a%20b"})
        EXPECT_EQ(Composed(LURLParts(text)), text);
    // Always "//" and a path that starts with "/".
    EXPECT_EQ(Composed(LURLParts("g:h")), "g:///h");
    EXPECT_EQ(Composed(LURLParts("//g")), "//g/");
    EXPECT_EQ(Composed(LURLParts("")), "///");
}

// RFC 1808 section 5 (examples of resolving relative URLs), base http://a/b/c/d;p?q#f.
// Rows marked "RFC:" are where this resolver differs from the RFC, with the RFC's answer: the
// composed form always has "//" and a path starting with "/", "." and ".." never climb above
// the root, and a trailing "/" (or a trailing "." or "..") is not kept.
TEST(LURLParts, ResolvingFollowsTheRfc1808Examples)
{
    struct Case {
        const char* relative;
        const char* composed;
    } cases[] = {
        // 5.1 normal examples
        {"g:h", "g:///h"},  // RFC: g:h
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g"},  // RFC: http://a/b/c/g/
        {"/g", "http://a/g"},
        {"//g", "http://g/"},  // RFC: http://g
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/d;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {".", "http://a/b/c"},     // RFC: http://a/b/c/
        {"./", "http://a/b/c"},    // RFC: http://a/b/c/
        {"..", "http://a/b"},      // RFC: http://a/b/
        {"../", "http://a/b"},     // RFC: http://a/b/
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // 5.2 abnormal examples
        {"", "http://a/b/c/d;p?q#f"},
        {"../../../g", "http://a/g"},     // RFC: http://a/../g
        {"../../../../g", "http://a/g"},  // RFC: http://a/../../g
        {"/./g", "http://a/./g"},
        {"/../g", "http://a/../g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g"},  // RFC: http://a/b/c/g/
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"http:g", "http:///g"},  // RFC: http:g
        {"http:", "http:///"},    // RFC: http:
    };
    LURLParts base("http://a/b/c/d;p?q#f");
    for (const Case& c : cases) {
        LURLParts u(c.relative);
        u.ResolveAgainst(base, false);
        EXPECT_EQ(Composed(u), c.composed) << "<" << c.relative << ">";
    }
}

TEST(LURLParts, ResolvingKeepsTheOtherPartsWhereTheyBelong)
{
    LURLParts u("g;x?y#s");
    u.ResolveAgainst(LURLParts("http://a/b/c/d;p?q#f"), false);
    ExpectParts(u, {"http", "a", "/b/c/g", "x", "y", "s"}, "g;x?y#s");

    // Resolving against an empty base changes nothing.
    LURLParts v("x/../y");
    v.ResolveAgainst(LURLParts(""), false);
    ExpectParts(v, {"", "", "x/../y", "", "", ""}, "empty base");
}

TEST(LURLParts, AFolderBaseKeepsItsWholePath)
{
    struct Case {
        const char* base;
        const char* relative;
        bool keepWhole;
        const char* path;
    } cases[] = {
        {"file:///V/a/z", "b/../x", false, "/V/a/x"},
        {"file:///V/a/z", "b/../x", true, "/V/a/z/x"},
        {"file:///V/a/z/", "x", true, "/V/a/z/x"},
        {"file:///V", "..", true, "/"},
        // Escaped step names are names, not steps.
        {"file:///V/a", "%2E%2E/x", true, "/V/a/%2E%2E/x"},
    };
    for (const Case& c : cases) {
        LURLParts u(c.relative);
        u.ResolveAgainst(LURLParts(c.base), c.keepWhole);
        EXPECT_STREQ(u.mPath.CStr(), c.path) << c.base << " + " << c.relative;
        EXPECT_STREQ(u.mScheme.CStr(), "file");
    }
}
