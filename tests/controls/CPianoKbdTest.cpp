// The piano keyboard: every pixel column of every width hits a note from 0 to 127 or none,
// in the piano's pattern and centred on middle C; the hit test at key edges; the note events
// of a press, a slide across keys and beside them, and the release, in a recording container
// and in a real window with real Qt mouse events; and the keys it draws, pixel by pixel in a
// bitmap and in a screenshot.

#include "controls/CPianoKbd.h"
#include "framework/LBitmapGC.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/framework/RecordingPanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ProcessEvents;
using K = CPianoKbd;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u8 kNone = K::kNoNote;
constexpr int kWhiteSemitone[7] = {0, 2, 4, 5, 7, 9, 11};

using NoteEvent = std::pair<std::string, int>;

// A container that also notes the note each note event carries.
class NoteRecorder : public RecordingContainer {
public:
    LEvent HandleEvent(LEvent event) override
    {
        // The sender of these two is the keyboard's note object.
        if (event.Is(CPianoKbd_CEv_On) || event.Is(CPianoKbd_CEv_Off))
            mNotes.push_back({event.mName, static_cast<K::CEv*>(event.mSender)->mNote});
        return RecordingContainer::HandleEvent(event);
    }
    std::vector<NoteEvent> mNotes;
};

NoteEvent On(int note)
{
    return {"CPianoKbd_CEv_On", note};
}

NoteEvent Off(int note)
{
    return {"CPianoKbd_CEv_Off", note};
}

// The note of white key i of a keyboard of n white keys: from the octave n / 14 below middle
// C's, one octave higher when the top key would pass 127.
int WhiteNote(int i, int n)
{
    auto note = [](int key, int shift) { return 60 + 12 * (key / 7 - shift) + kWhiteSemitone[key % 7]; };
    int shift = n / 14;
    if (n > 0 && note(n - 1, shift) > 127)
        ++shift;
    return note(i, shift);
}

TEST(CPianoKbdTest, EveryColumnOfEveryWidthPlaysANoteOfThePianosPattern)
{
    NoteRecorder container;
    K piano(&container);
    constexpr i32 l = 7, t = 3, height = 40;
    const i32 upper = t + 1;
    const i32 lower = t + height - 1;
    for (i32 width = 0; width <= 1100; ++width) {
        piano.SetRect({l, t, l + width, t + height});
        const i32 n = piano.WhiteKeyCount();
        ASSERT_EQ(n, std::clamp((width - 1) / 13, 0, 75)) << width;
        std::set<int> played;
        int lastUpper = -1;
        for (i32 x = l - 15; x < l + width + 15; ++x) {
            const u8 up = piano.NoteAt({x, upper});
            const u8 down = piano.NoteAt({x, lower});
            const bool onKeys = x >= l && x < l + 13 * n;
            if (!onKeys) {
                ASSERT_EQ(up, kNone) << "width " << width << ", x " << x;
                ASSERT_EQ(down, kNone) << "width " << width << ", x " << x;
                continue;
            }
            ASSERT_LE(up, 127) << "width " << width << ", x " << x;
            ASSERT_LE(down, 127) << "width " << width << ", x " << x;
            // The lower half is the white key; the upper half that or the black key after it.
            const int key = (x - l) / 13;
            ASSERT_EQ(down, WhiteNote(key, n)) << "width " << width << ", x " << x;
            ASSERT_TRUE(up == down || up == down + 1 || up == down - 1)
                << "width " << width << ", x " << x;
            ASSERT_GE(int(up), lastUpper) << "notes rise from left to right";
            lastUpper = up;
            played.insert(up);
            played.insert(down);
        }
        if (n == 0)
            continue;
        // Every semitone from the lowest key to the highest has its key, and no other.
        const int low = WhiteNote(0, n);
        const int high = WhiteNote(n - 1, n);
        ASSERT_EQ(int(played.size()), high - low + 1) << width;
        ASSERT_EQ(*played.begin(), low) << width;
        ASSERT_EQ(*played.rbegin(), high) << width;
        ASSERT_GE(low, 0) << width;
        ASSERT_LE(high, 127) << width;
    }
    // The widest keyboard spans the whole MIDI range.
    piano.SetRect({0, 0, 13 * 75 + 1, 40});
    EXPECT_EQ(piano.NoteAt({0, 39}), 0);
    EXPECT_EQ(piano.NoteAt({13 * 75 - 1, 39}), 127);
}

TEST(CPianoKbdTest, TheTopKeysOfEveryWidthStayWithinTheMidiRange)
{
    // The widths whose last boundary would hold a black key (68 and 75 white keys) and the one
    // whose centring alone would put the top key at 129 (69 white keys).
    struct Case {
        i32 mKeys;
        int mLowest;
        int mHighest;
    };
    const Case cases[] = {{68, 12, 127}, {69, 0, 117}, {75, 0, 127}, {56, 12, 107}, {55, 24, 117}};
    NoteRecorder container;
    K piano(&container);
    for (const Case& c : cases) {
        piano.SetRect({0, 0, 13 * c.mKeys + 1, 40});
        ASSERT_EQ(piano.WhiteKeyCount(), c.mKeys);
        EXPECT_EQ(piano.NoteAt({0, 39}), c.mLowest) << c.mKeys;
        EXPECT_EQ(piano.NoteAt({13 * c.mKeys - 1, 39}), c.mHighest) << c.mKeys;
        // The right edge of the last white key, in the upper half: that key, no black one.
        EXPECT_EQ(piano.NoteAt({13 * c.mKeys - 1, 0}), c.mHighest) << c.mKeys;
        EXPECT_TRUE(piano.BlackKeyRect(c.mKeys).IsEmpty()) << c.mKeys;
    }
}

TEST(CPianoKbdTest, KeysAndTheirEdges)
{
    NoteRecorder container;
    K piano(&container);
    piano.SetRect({10, 20, 310, 60});
    // 299 / 13 = 23 white keys, one octave below middle C's: the lowest key is note 48.
    EXPECT_EQ(piano.WhiteKeyCount(), 23);
    EXPECT_EQ(piano.OctaveShift(), 1);
    struct Case {
        CLPoint mAt;
        int mNote;
    };
    // The black key on boundary 1 is centred one pixel left of it (x = 22) and spans 18 to 26;
    // the upper half is y < 40. The keys end at 10 + 13 x 23 = 309.
    const Case cases[] = {
        {{10, 59}, 48}, {{22, 59}, 48}, {{23, 59}, 50}, {{22, 40}, 48},
        {{17, 20}, 48}, {{18, 20}, 49}, {{26, 39}, 49}, {{27, 20}, 50},
        {{21, 50}, 48}, {{9, 20}, kNone}, {{309, 59}, kNone}, {{309, 20}, kNone},
        // Boundary 3 (E to F) has no black key; boundary 7 (B to the next C) neither.
        {{48, 20}, 52}, {{49, 20}, 53}, {{100, 20}, 59}, {{101, 20}, 60},
        // Boundary 5 (G to A) is centred on it: 71 to 79.
        {{70, 20}, 55}, {{71, 20}, 56}, {{79, 20}, 56}, {{80, 20}, 57},
        // The last key, 22, is the D three octaves above the lowest D (50): 86.
        {{296, 59}, 86}, {{308, 20}, 86},
    };
    for (const Case& c : cases)
        EXPECT_EQ(piano.NoteAt(c.mAt), c.mNote) << c.mAt;
    EXPECT_EQ(piano.WhiteKeyRect(0), (CLRect{10, 20, 23, 60}));
    EXPECT_EQ(piano.BlackKeyRect(1), (CLRect{18, 20, 27, 40}));
    EXPECT_EQ(piano.BlackKeyRect(5), (CLRect{71, 20, 80, 40}));
    EXPECT_TRUE(piano.BlackKeyRect(3).IsEmpty());
    EXPECT_TRUE(piano.BlackKeyRect(0).IsEmpty());
    EXPECT_TRUE(piano.WhiteKeyRect(23).IsEmpty());
    // The preferred size is a plain pane's: the layout gives the keyboard its width.
    LBitmapGC port(WhiteBitmap(1, 1));
    EXPECT_EQ(piano.PrefWidth(port, 0), 16);
    EXPECT_EQ(piano.PrefHeight(port, -1), 0);
}

class PianoEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPiano.SetRect({10, 20, 310, 60});  // 23 keys from note 48; room beside them from 309
        mPiano.SetState(LPane::kOpWindowShown);
        mPiano.SetState(LPane::kOpWindowActive);
        mContainer.mEvents.clear();
    }
    void Mouse(const char* name, const CLPoint& at)
    {
        gMouse->SetLocation(at.mX, at.mY);
        DispatchEvent(LEvent::Make(name, gMouse, &mPiano));
    }

    NoteRecorder mContainer;
    K mPiano{&mContainer};
};

TEST_F(PianoEventsTest, APressPlaysASlidePlaysTheNextKeyAndTheReleaseStops)
{
    Mouse(LMouse_Click, {15, 50});
    EXPECT_EQ(mContainer.mNotes, (std::vector<NoteEvent>{On(48)}));
    EXPECT_EQ(mContainer.mEvents, (std::vector<std::string>{"CPianoKbd_CEv_On", "LPane_ReqCapture"}));
    EXPECT_EQ(mContainer.mSenders.back(), &mPiano) << "the keyboard asks for the capture";
    EXPECT_EQ(mPiano.Note(), 48);

    Mouse(LMouse_Move, {16, 55});  // the same key
    Mouse(LMouse_Move, {20, 25});  // the black key
    Mouse(LMouse_Move, {30, 50});  // D
    Mouse(LMouse_Move, {309, 50}); // beside the keys
    Mouse(LMouse_Move, {400, 50});
    Mouse(LMouse_Move, {305, 50}); // back on the last key
    Mouse(LMouse_Move, {5, 50});   // left of the keys
    Mouse(LMouse_Move, {12, 90});  // below the keyboard, over the first key
    Mouse(LMouse_Release, {12, 90});
    Mouse(LMouse_Release, {12, 90});
    EXPECT_EQ(mContainer.mNotes,
              (std::vector<NoteEvent>{On(48), Off(48), On(49), Off(49), On(50), Off(50), On(86),
                                      Off(86), On(48), Off(48)}));
    EXPECT_EQ(mPiano.Note(), kNone);
}

TEST_F(PianoEventsTest, AClickBesideTheKeysIsNotANote)
{
    Mouse(LMouse_Click, {309, 30});
    EXPECT_TRUE(mContainer.mNotes.empty());
    EXPECT_EQ(mContainer.mEvents, (std::vector<std::string>{"LMouse_Click"})) << "passed on";
    EXPECT_EQ(mPiano.Note(), kNone);
}

TEST_F(PianoEventsTest, ANoteWhoseReleaseNeverCameStopsAtTheNextPress)
{
    Mouse(LMouse_Click, {15, 50});
    Mouse(LMouse_Click, {40, 50});
    EXPECT_EQ(mContainer.mNotes, (std::vector<NoteEvent>{On(48), Off(48), On(52)}));
}

// The black pixels of a keyboard at rect: the ring around the keys, the inner boundaries and
// the black keys over the upper half.
bool BlackAt(const CLRect& rect, int x, int y)
{
    const int n = std::clamp((rect.Width() - 1) / 13, 0, 75);
    const CLRect ring{rect.mLeft, rect.mTop, std::min(rect.mRight, rect.mLeft + 13 * n + 1),
                      rect.mBottom};
    if (!ring.Contains({x, y}))
        return false;
    if (x == ring.mLeft || x == ring.mRight - 1 || y == ring.mTop || y == ring.mBottom - 1)
        return true;
    if (n < 2)
        return false;
    const int dx = x - rect.mLeft;
    if (dx % 13 == 0 && dx / 13 >= 1 && dx / 13 <= n - 1)
        return true;
    if (y >= rect.mTop + rect.Height() / 2)
        return false;
    const int centres[7] = {0, -1, 1, 0, -1, 0, 1};
    for (int k = 1; k <= n - 1; ++k) {
        if (k % 7 == 0 || k % 7 == 3)
            continue;
        const int c = rect.mLeft + 13 * k + centres[k % 7];
        if (x >= c - 4 && x < c + 5)
            return true;
    }
    return false;
}

TEST(CPianoKbdTest, DrawsTheRingTheBoundariesAndTheBlackKeys)
{
    struct Case {
        const char* mName;
        CLRect mRect;
    };
    const Case cases[] = {
        {"piano-8-keys", {5, 5, 5 + 13 * 8 + 1, 45}},
        {"piano-8-keys-wide-pane", {5, 5, 5 + 13 * 8 + 10, 45}},
        {"piano-1-key", {5, 5, 25, 45}},
    };
    NoteRecorder container;
    K piano(&container);
    for (const Case& c : cases) {
        piano.SetRect(c.mRect);
        LOffscreenRef bitmap = WhiteBitmap(130, 50);
        {
            LBitmapGC port(bitmap);
            piano.Draw(port);
        }
        const PlatformImage image = bitmap->GetImage();
        SaveArtifact(image, c.mName);
        const int wrong = CountPixels(image, [&](int x, int y, uint32_t p) {
            return p != (BlackAt(c.mRect, x, y) ? 0xFF000000u : 0xFFFFFFFFu);
        });
        EXPECT_EQ(wrong, 0) << c.mName;
    }
}

TEST(CPianoKbdTest, InAWindowAPressAndADragAcrossTheKeysPlayTheirNotes)
{
    auto frame = std::make_unique<PaneHostFrame>();
    std::vector<NoteEvent> notes;
    const auto route = frame->mOnEvent;
    frame->mOnEvent = [&notes, route](LEvent& e) {
        if (e.Is(CPianoKbd_CEv_On) || e.Is(CPianoKbd_CEv_Off))
            notes.push_back({e.mName, static_cast<K::CEv*>(e.mSender)->mNote});
        return route(e);
    };
    // All 75 keys: notes 0 to 127.
    const CLRect keys{10, 10, 10 + 13 * 75 + 1, 70};
    auto piano = std::make_unique<K>(frame.get());
    piano->SetRect(keys);
    ASSERT_TRUE(frame->ShowAt({50, 100, 50 + 1000, 100 + 80}));

    // Middle C is white key 35 (five octaves up); its C sharp is on boundary 36.
    const CLRect c = piano->WhiteKeyRect(35);
    const CLRect cSharp = piano->BlackKeyRect(36);
    frame->Press(c.mLeft + 3, c.mBottom - 5);
    EXPECT_EQ(gMouse->CaptureHandler(), piano.get());
    frame->Drag((cSharp.mLeft + cSharp.mRight) / 2, c.mTop + 5);
    frame->Drag(c.mRight + 6, c.mBottom - 5);
    frame->Drag(keys.mRight + 5, c.mBottom - 5);
    frame->Drag(keys.mRight - 3, c.mBottom - 5);
    frame->Release(keys.mRight - 3, c.mBottom - 5);
    ProcessEvents();
    EXPECT_EQ(notes, (std::vector<NoteEvent>{On(60), Off(60), On(61), Off(61), On(62), Off(62),
                                             On(127), Off(127)}));
    EXPECT_EQ(gMouse->CaptureHandler(), nullptr);
    EXPECT_EQ(piano->Note(), kNone);

    frame->mWindow->DisplayNow();
    const QImage shot = frame->Screenshot("piano-keyboard");
    const int top = frame->mContentTop;
    auto rgb = [&](int x, int y) { return u32(shot.pixel(x, top + y)) & 0xFFFFFF; };
    EXPECT_EQ(rgb((cSharp.mLeft + cSharp.mRight) / 2, c.mTop + 5), 0u) << "a black key";
    EXPECT_EQ(rgb((cSharp.mLeft + cSharp.mRight) / 2, c.mBottom - 5), 0xFFFFFFu) << "below it";
    EXPECT_EQ(rgb(c.mLeft, c.mBottom - 5), 0u) << "a boundary";
    EXPECT_EQ(rgb(c.mLeft + 6, c.mBottom - 5), 0xFFFFFFu) << "a white key";
    EXPECT_EQ(rgb(keys.mRight - 1, 40), 0u) << "the ring's right edge";
    EXPECT_EQ(rgb(keys.mRight + 2, 40), 0xFFFFFFu) << "beside the keys";
    piano.reset();
    frame.reset();
    ProcessEvents();
}

}  // namespace
