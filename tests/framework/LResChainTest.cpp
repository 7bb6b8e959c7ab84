// The resource chain and the file sources: which source answers, which file is current while
// a request loads, and the two compiled files of the build in their run-time order.

#include "framework/LResChain.h"

#include "framework/LLineReader.h"
#include "framework/LResFile.h"
#include "framework/LStrListRes.h"
#include "tests/framework/ResTestFiles.h"

#include "foundation/LStr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows a request from LoadResourceRequest through a chain or a single source to the file that
// answers it. Logging sources show who was asked and in what order, and a probe request shows
// which file was current during its load. Later tests open real resource data and load string
// lists through a chain made of the system file and the application file. The source added last is
// asked first, so the order of the AddSource calls decides which file wins.
const u32 kCst = FourCC("CST#");

std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

// A source that logs every request it is asked and answers as told.
class LoggingSource final : public LResSource {
public:
    // The log is held by reference and shared between sources, so one vector shows the order
    // across them. It must outlive them, which is why the tests declare it first.
    LoggingSource(std::string name, bool answer, u32 language, std::vector<std::string>& log)
        : mName(std::move(name)), mAnswer(answer), mLanguage(language), mLog(log)
    {
    }
    bool Load(LResRequest&, const LResId&) override
    {
        // Records the call before answering and leaves the request alone: a true answer here says
        // nothing about loaded data.
        mLog.push_back(mName);
        return mAnswer;
    }
    u32 GetLanguage() override { return mLanguage; }

private:
    std::string mName;
    bool mAnswer;
    u32 mLanguage;
    std::vector<std::string>& mLog;
};

// A request that records the file current while it loads.
class ProbeRequest final : public LResRequest {
public:
    // Reads no resource and always succeeds, so it works on a file without entries. What matters
    // is the moment: CurrentResFile is asked from inside the load.
    bool Load(i32 refNum, const LResId&) override
    {
        mRefNum = refNum;
        mCurrent = CurrentResFile();
        return true;
    }
    // Both start as kNoResFile, so a request that was never loaded cannot pass for one that was.
    i32 mRefNum = kNoResFile;
    i32 mCurrent = kNoResFile;
};

using LResChainTest = ResFileFixture;

TEST_F(LResChainTest, TheSourceAddedLastIsAskedFirst)
{
    std::vector<std::string> log;
    LoggingSource first("first", true, kResLanguageUS, log);
    LoggingSource second("second", false, kResLanguageUS, log);
    LoggingSource third("third", true, kResLanguageUS, log);
    LResChain chain;
    chain.AddSource(&first);
    chain.AddSource(nullptr); // ignored
    chain.AddSource(&second);
    chain.AddSource(&third);
    EXPECT_EQ(chain.Count(), 3u);
    ProbeRequest request;

    // The third source answers at once, so the two added before it do not appear in the log.
    EXPECT_TRUE(chain.Load(request, LResId("X")));
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));

    log.clear();
    LResChain noAnswer;
    noAnswer.AddSource(&second);
    // A source added twice is kept twice and asked twice. When nobody answers, the chain returns
    // false after asking them all.
    noAnswer.AddSource(&second);
    EXPECT_FALSE(noAnswer.Load(request, LResId("X")));
    EXPECT_EQ(log, (std::vector<std::string>{"second", "second"}));
}

TEST_F(LResChainTest, TheLanguageIsTheFirstOtherThanUsLastAddedFirst)
{
    std::vector<std::string> log;
    LoggingSource us("us", false, kResLanguageUS, log);
    LoggingSource de("de", false, FourCC("DE  "), log);
    LoggingSource fr("fr", false, FourCC("FR  "), log);
    LResChain chain;
    EXPECT_EQ(chain.GetLanguage(), kResLanguageUS);
    chain.AddSource(&us);
    EXPECT_EQ(chain.GetLanguage(), kResLanguageUS);
    chain.AddSource(&fr);
    chain.AddSource(&de);
    // Going back from the last added, "us" is passed over and "de" comes before "fr". An empty
    // chain, or one with only US sources, reports US.
    chain.AddSource(&us);
    EXPECT_EQ(chain.GetLanguage(), FourCC("DE  "));
}

TEST_F(LResChainTest, RequestsGoToTheGivenSourceElseTheGlobalChain)
{
    std::vector<std::string> log;
    LoggingSource given("given", true, kResLanguageUS, log);
    LoggingSource global("global", true, kResLanguageUS, log);
    ProbeRequest request;
    // Has to run before gResChain is set below.
    EXPECT_FALSE(LoadResourceRequest(request, LResId("X"))); // no chain: nothing is asked
    LResChain chain;
    chain.AddSource(&global);
    gResChain = &chain;
    // The given source takes the place of the global chain for this request, so "global" is not
    // logged until the next call.
    EXPECT_TRUE(LoadResourceRequest(request, LResId("X"), &given));
    EXPECT_TRUE(LoadResourceRequest(request, LResId("X")));
    EXPECT_EQ(log, (std::vector<std::string>{"given", "global"}));
}

TEST_F(LResChainTest, AFileIsCurrentOnlyWhileItsRequestLoads)
{
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {}), kResFileOk);
    ASSERT_EQ(OpenTestResFile(3, {}), kResFileOk);
    EXPECT_EQ(CurrentResFile(), 3) << "the file opened last is current";
    // Makes a file other than 3 current, so the test can tell that the load switches to 3 and
    // afterwards puts the earlier choice back.
    SelectResFile(kSystemResFile);
    LResFile file(3);
    ProbeRequest request;
    EXPECT_TRUE(file.Load(request, LResId("X")));
    EXPECT_EQ(request.mRefNum, 3);
    EXPECT_EQ(request.mCurrent, 3);
    EXPECT_EQ(CurrentResFile(), kSystemResFile);
    EXPECT_EQ(file.GetLanguage(), kResLanguageUS);
}

TEST_F(LResChainTest, TheApplicationFileAnswersBeforeTheSystemFile)
{
    ASSERT_EQ(OpenTestResFile(kSystemResFile,
                              {{"CST#", 1, "SHARED", StrListBytes({"system"})},
                               {"CST#", 2, "SYSONLY", StrListBytes({"system only"})}}),
              kResFileOk);
    // Uses the number and the name of a system resource, so the lookups by name and by number both
    // have to choose between the files.
    ASSERT_EQ(OpenTestResFile(kAppResFile, {{"CST#", 1, "SHARED", StrListBytes({"app"})}}),
              kResFileOk);
    LResFile system(kSystemResFile);
    LResFile app(kAppResFile);
    LResChain chain;
    chain.AddSource(&system); // the start-up order
    chain.AddSource(&app);
    gResChain = &chain;

    LRefOf<LStrListHolder> list;
    // One holder serves all the loads; a successful load replaces the list from the one before.
    EXPECT_TRUE(LoadStrList(list, kCst, LResId("SHARED")));
    EXPECT_EQ(Str(GetStrListString(list, 0)), "app");
    // The application file has no such name, so the request falls through to the system file.
    EXPECT_TRUE(LoadStrList(list, kCst, LResId("SYSONLY")));
    EXPECT_EQ(Str(GetStrListString(list, 0)), "system only");
    EXPECT_TRUE(LoadStrList(list, kCst, LResId(1)));
    EXPECT_EQ(Str(GetStrListString(list, 0)), "app");
    EXPECT_TRUE(LoadStrList(list, kCst, LResId(2)));
    EXPECT_EQ(Str(GetStrListString(list, 0)), "system only");
}

TEST_F(LResChainTest, TheBuildsFilesServeTheFrameworkAndTheApplicationLists)
{
    LStr path;
    ASSERT_EQ(FindAndOpenResFile(kFrameworkResFileName, kSystemResFile, path), kResFileOk)
        << path.CStr();
    ASSERT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileOk)
        << path.CStr();
    LResFile system(kSystemResFile);
    LResFile app(kAppResFile);
    LResChain chain;
    chain.AddSource(&system);
    chain.AddSource(&app);
    gResChain = &chain;

    LRefOf<LStrListHolder> list;
    ASSERT_TRUE(LoadStrList(list, kCst, LResId("LRESCHECK")));
    ASSERT_EQ(GetStrListCount(list), 3u);
    EXPECT_EQ(Str(GetStrListString(list, 0)), "first");
    // The resource holds a real tab and a single backslash; the doubled one is C++ escaping.
    EXPECT_EQ(Str(GetStrListString(list, 1)), "second: a\ttab and a \\ backslash");
    EXPECT_EQ(Str(GetStrListString(list, 2)), "#third");

    // The file type lists offer the set document: four lines per type, the extension third.
    for (const char* name : {"TVXFFLT", "TVXFFMT"}) {
        ASSERT_TRUE(LoadStrList(list, kCst, LResId(name))) << name;
        ASSERT_GE(GetStrListCount(list), 1u) << name;
        LLineReader reader(GetStrListString(list, 0));
        std::vector<std::string> lines;
        // The empty step is intended: ReadLine both advances and ends the loop.
        for (LStr line; reader.ReadLine(line);)
            lines.push_back(Str(line));
        // Fatal, because lines[2] is read next.
        ASSERT_EQ(lines.size(), 4u) << name;
        EXPECT_EQ(lines[2], "txs") << name;
    }
    // The application's file holds only the application's resources.
    EXPECT_FALSE(LoadStrList(list, kCst, LResId("LRESCHECK"), &app));
}

} // namespace
