// The files of a text/uri-list as file managers offer them: local file URIs only (RFC 8089),
// segments percent-decoded (RFC 3986), comments and blank lines skipped (RFC 2483).

#include "foundation/FileUriList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads a list as a caller would, first the count and then each index below it, and checks on the
// way that the two functions agree on how many files there are.
std::vector<std::string> Files(const std::string& list)
{
    std::vector<std::string> files;
    const u32 count = CountUriListFiles(list.data(), u32(list.size()));
    for (u32 i = 0; i < count; ++i) {
        LStr path;
        EXPECT_TRUE(UriListFileAt(list.data(), u32(list.size()), i, path));
        files.emplace_back(path.CStr(), path.Length());
    }
    // The index just past the last file has to be refused and must leave the path empty. For a
    // list without local files that is index 0.
    LStr past;
    EXPECT_FALSE(UriListFileAt(list.data(), u32(list.size()), count, past));
    EXPECT_TRUE(past.IsEmpty());
    return files;
}

TEST(FileUriListTest, OneUriToItsLocalPath)
{
    struct Case {
        const char* mUri;
        const char* mPath;  // null: names no local file
    };
    const Case cases[] = {
        {"file:///home/ann/set.txs", "/home/ann/set.txs"},
        {"file:///home/ann/My%20Set.txs", "/home/ann/My Set.txs"},   // escaped space
        {"file:///home/ann/My Set.txs", "/home/ann/My Set.txs"},     // a raw one, as sent
        {"file:///tmp/%e2%82%ac%E2%82%AC", "/tmp/\xE2\x82\xAC\xE2\x82\xAC"},  // either case
        {"file:///tmp/100%25", "/tmp/100%"},
        {"file:///tmp/a%zz", "/tmp/a%zz"},                           // a lone "%" stays
        {"file://localhost/etc/hosts", "/etc/hosts"},                // RFC 8089 local host
        {"FILE://LocalHost/etc/hosts", "/etc/hosts"},                // scheme and host any case
        {"file:/etc/hosts", "/etc/hosts"},                           // no authority
        {"file:///tmp//x/", "/tmp/x"},
        {"file:///", "/"},
        {"file:///tmp/a?query#fragment", "/tmp/a"},                   // the path ends there
        {"file:///tmp/a%3Fb%23c", "/tmp/a?b#c"},
        {"file://server/share/x.txs", nullptr},                      // another host
        {"file://192.168.1.2/x", nullptr},
        {"smb://server/share/x.txs", nullptr},
        {"http://localhost/x", nullptr},
        {"file:relative/x", nullptr},
        {"file://", nullptr},
        {"file:///tmp/a%2Fb", nullptr},                               // no name holds "/"
        {"file:///tmp/a%00b", nullptr},                               // nor NUL
        {"", nullptr},
    };
    for (const Case& c : cases) {
        LStr path;
        const bool found = FileUriToPosixPath(c.mUri, u32(std::strlen(c.mUri)), path);
        EXPECT_EQ(found, c.mPath != nullptr) << c.mUri;
        // A refused URI must also leave the path empty, so a caller never sees a partly decoded
        // one.
        EXPECT_STREQ(path.CStr(), c.mPath ? c.mPath : "") << c.mUri;
    }
    const char withNul[] = "file:///tmp/a\0b";
    LStr path;
    EXPECT_FALSE(FileUriToPosixPath(withNul, sizeof withNul - 1, path));
}

TEST(FileUriListTest, AListGivesItsLocalFilesInOrder)
{
    struct Case {
        const char* mWhat;
        std::string mList;
        std::vector<std::string> mFiles;
    };
    const Case cases[] = {
        {"several files, CR LF", "file:///a/one.txs\r\nfile:///a/two%20b.txs\r\n",
         {"/a/one.txs", "/a/two b.txs"}},
        {"bare LF and no line end at the end", "file:///a\nfile:///b", {"/a", "/b"}},
        {"comments and blank lines", "# from a file manager\r\n\r\nfile:///a\r\n", {"/a"}},
        {"other hosts and schemes are not counted",
         "file://nas/x\r\nhttps://h/y\r\nfile:///z\r\n", {"/z"}},
        {"nothing local", "file://nas/x\r\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Files(c.mList), c.mFiles) << c.mWhat;
}

}  // namespace
