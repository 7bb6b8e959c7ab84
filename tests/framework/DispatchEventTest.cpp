#include "framework/LHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kPing = "Test_Ping";
const char* const kPong = "Test_Pong";
char gPingElsewhere[] = "Test_Ping"; // the same text at another address

// What a handler does on its first call; later calls take the default path.
enum class Does {
    Default,
    Consume,
    DropTarget,  // returns the event without a target
    Retarget,    // same name and sender, target = arg
    Rename,      // name Pong, same sender, target = arg
    SameText,    // Ping at another address, or null for "", target = arg
    Translate,   // name Pong, sender = itself, target = arg
    NestedSend,  // dispatches {Pong, itself, arg} first, then the default
};

class Probe;

struct Chain {
    std::vector<Probe*> probes; // S, A, B, C by index
    std::string log;
    Probe* ById(char id) const;
};

class Probe : public LHandler {
public:
    Probe(char id, Chain* chain) : LHandler(nullptr), mId(id), mChain(chain) {}
    void Link(LHandler* next) { mNext = next; }

    LEvent HandleEvent(LEvent e) override
    {
        if (!mChain->log.empty())
            mChain->log += ' ';
        mChain->log += mId;
        mChain->log += '.';
        std::string name = e.mName ? e.mName : "";
        mChain->log += name.size() > 5 ? name.substr(5) : name; // without "Test_"
        Does does = mFirst ? mDoes : Does::Default;
        mFirst = false;
        LHandler* arg = mChain->ById(mArg);
        switch (does) {
        case Does::Default:
            break;
        case Does::Consume:
            LEvent::Consume(e);
            return e;
        case Does::DropTarget:
            return LEvent::Forward(e, nullptr);
        case Does::Retarget:
            return LEvent::Forward(e, arg);
        case Does::Rename:
            return LEvent::Make(kPong, e.mSender, arg);
        case Does::SameText:
            return LEvent::Make(StrIsEmpty(e.mName) ? nullptr : gPingElsewhere, e.mSender, arg);
        case Does::Translate:
            return LEvent::Make(kPong, this, arg);
        case Does::NestedSend:
            DispatchEvent(LEvent::Make(kPong, this, arg));
            break;
        }
        return LHandler::HandleEvent(e);
    }

    char mId;
    Chain* mChain;
    Does mDoes = Does::Default;
    char mArg = '-';
    bool mFirst = true;
};

Probe* Chain::ById(char id) const
{
    for (Probe* p : probes) {
        if (p->mId == id)
            return p;
    }
    return nullptr;
}

struct Behaviour {
    char who;
    Does does;
    char arg;
};

struct DispatchCase {
    const char* what;
    const char* nexts; // next of S, A, B, C in that order; '-' for none
    const char* name;
    char sender;       // '-' for none
    char target;
    std::vector<Behaviour> behaviours;
    const char* calls; // handler.name in call order
};

// The rules: stop without sender or target; go on when the sender changes, or the name text
// changes with the same sender; otherwise stop when the handler just called was the sender.
const DispatchCase kCases[] = {
    {"null sender: no handler is called", "----", kPing, '-', 'A', {}, ""},
    {"null target: no handler is called", "----", kPing, 'S', '-', {}, ""},
    {"sent to itself and passed on unchanged: delivered once", "A---", kPing, 'S', 'S', {},
     "S.Ping"},
    {"sent to itself without a next: delivered once", "----", kPing, 'S', 'S', {}, "S.Ping"},
    {"unconsumed: up the chain, back to the sender, end", "-B--", kPing, 'S', 'A', {},
     "A.Ping B.Ping S.Ping"},
    {"back at a sender that has a next: ends there", "CB--", kPing, 'S', 'A', {},
     "A.Ping B.Ping S.Ping"},
    {"consumed midway", "-B--", kPing, 'S', 'A', {{'A', Does::Consume, '-'}}, "A.Ping"},
    {"returned without a target", "-B--", kPing, 'S', 'A', {{'A', Does::DropTarget, '-'}},
     "A.Ping"},
    {"retargeted past the next handler", "-B--", kPing, 'S', 'A',
     {{'A', Does::Retarget, 'C'}}, "A.Ping C.Ping S.Ping"},
    {"back at the sender, which retargets it unchanged: ends", "-B--", kPing, 'S', 'A',
     {{'S', Does::Retarget, 'C'}}, "A.Ping B.Ping S.Ping"},
    {"renamed by its sender, same sender: goes on", "A---", kPing, 'S', 'S',
     {{'S', Does::Rename, 'A'}}, "S.Ping A.Pong S.Pong"},
    {"same name text at another address: unchanged, ends", "A---", kPing, 'S', 'S',
     {{'S', Does::SameText, 'A'}}, "S.Ping"},
    {"null name equals the empty text: unchanged, ends", "A---", "", 'S', 'S',
     {{'S', Does::SameText, 'A'}}, "S."},
    {"translated with a new sender: goes on, ends back at the new sender", "-B--", kPing,
     'S', 'A', {{'A', Does::Translate, 'B'}}, "A.Ping B.Pong A.Pong"},
    {"nested dispatch leaves the outer one intact", "-B--", kPing, 'S', 'A',
     {{'A', Does::NestedSend, 'B'}}, "A.Ping B.Pong A.Pong B.Ping S.Ping"},
};

TEST(DispatchEventTest, DispatchStopsExactlyWhereTheRulesSay)
{
    for (const DispatchCase& c : kCases) {
        Chain chain;
        Probe s('S', &chain), a('A', &chain), b('B', &chain), cc('C', &chain);
        chain.probes = {&s, &a, &b, &cc};
        for (int i = 0; i < 4; ++i)
            chain.probes[i]->Link(chain.ById(c.nexts[i]));
        for (const Behaviour& be : c.behaviours) {
            chain.ById(be.who)->mDoes = be.does;
            chain.ById(be.who)->mArg = be.arg;
        }
        DispatchEvent(LEvent::Make(c.name, chain.ById(c.sender), chain.ById(c.target)));
        EXPECT_EQ(chain.log, c.calls) << c.what;
        for (Probe* p : chain.probes)
            p->Link(nullptr); // the probes die in any order: no destruction notices
    }
}

TEST(DispatchEventTest, NamesCompareByTextAndNullEqualsEmpty)
{
    LEvent e = LEvent::Make(kPing, nullptr, nullptr);
    EXPECT_TRUE(e.Is(gPingElsewhere));
    EXPECT_FALSE(e.Is(kPong));
    EXPECT_TRUE(LEvent::Make(nullptr, nullptr, nullptr).Is(""));
    EXPECT_TRUE(LEvent::Make("", nullptr, nullptr).Is(nullptr));
    EXPECT_FALSE(e.Is(nullptr));
}

} // namespace
