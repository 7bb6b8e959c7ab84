// Window order and the main window against a real X server: our own Xvfb (on a free display,
// 1440 x 900) with openbox as the window manager, the application on Qt's xcb platform. Two
// ordinary windows and a panel are shown, raised, put behind and hidden; after each step the
// window manager's front-to-back order must be the X server's stacking order of those windows
// (the children of the root, through the window manager's frames), and the key window (the
// main one, when it is not a panel) must have the X input focus. Each step leaves a screenshot
// of the whole screen. Skipped (77) where Xvfb or openbox cannot start.

#include "framework/LFrameSpec.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformGuiApp.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/RecordingWindowFrame.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"
#include "tests/support/XvfbDisplay.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// What the X server says, through a connection of the test's own.
class XServer {
public:
    XServer() : mConnection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(mConnection) == 0)
            mRoot = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root;
    }
    ~XServer() { xcb_disconnect(mConnection); }
    bool IsValid() const { return mRoot != XCB_WINDOW_NONE; }

    // The child of the root that holds window (the window manager's frame around it).
    xcb_window_t TopLevelOf(xcb_window_t window)
    {
        for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, window), nullptr);
            if (!tree)
                return XCB_WINDOW_NONE;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == mRoot)
                return window;
            window = parent;
        }
        return XCB_WINDOW_NONE;
    }

    bool IsViewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            mConnection, xcb_get_window_attributes(mConnection, window), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return viewable;
    }

    // Of the clients given, those on screen, front to back as the server stacks them.
    std::vector<xcb_window_t> StackingOf(const std::vector<xcb_window_t>& clients)
    {
        std::vector<xcb_window_t> order;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, mRoot), nullptr);
        if (!tree)
            return order;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        // Bottom to top: walked backwards for front to back.
        for (int i = xcb_query_tree_children_length(tree); i-- > 0;) {
            for (xcb_window_t client : clients) {
                if (TopLevelOf(client) == children[i] && IsViewable(client))
                    order.push_back(client);
            }
        }
        std::free(tree);
        return order;
    }

    xcb_window_t InputFocus()
    {
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr);
        const xcb_window_t window = focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(focus);
        return window;
    }

    // A window manager that follows the desktop conventions has announced itself.
    bool HasWindowManager()
    {
        const char* name = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            mConnection, xcb_intern_atom(mConnection, 1, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t check = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        if (check == XCB_ATOM_NONE)
            return false;
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            mConnection, xcb_get_property(mConnection, 0, mRoot, check, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        const bool has = p && xcb_get_property_value_length(p) == 4;
        std::free(p);
        return has;
    }

    // A window of another application (this connection's), shown and given the focus through
    // the window manager as a pager would ask.
    xcb_window_t ShowForeignWindow(int x, int y, int width, int height)
    {
        const xcb_window_t window = xcb_generate_id(mConnection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
        const uint32_t white = screen->white_pixel;
        xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, window, mRoot, int16_t(x), int16_t(y),
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        xcb_map_window(mConnection, window);
        xcb_flush(mConnection);
        return window;
    }
    void Activate(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = InternAtom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2;  // from a pager: always granted
        xcb_send_event(mConnection, 0, mRoot,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(mConnection);
    }
    void Destroy(xcb_window_t window)
    {
        xcb_destroy_window(mConnection, window);
        xcb_flush(mConnection);
    }
    xcb_atom_t InternAtom(const char* name)
    {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            mConnection, xcb_intern_atom(mConnection, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        return value;
    }

    // A window mapped now is taken over by the window manager (put into a frame of its own)
    // within timeoutMs: it has finished starting.
    bool ManagerTakesNewWindows(int timeoutMs)
    {
        const xcb_window_t probe = xcb_generate_id(mConnection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
        xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, probe, mRoot, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(mConnection, probe);
        xcb_flush(mConnection);
        bool taken = false;
        for (int waited = 0; !taken && waited < timeoutMs; waited += 20) {
            taken = TopLevelOf(probe) != probe;
            if (!taken)
                usleep(20000);
        }
        xcb_destroy_window(mConnection, probe);
        xcb_flush(mConnection);
        return taken;
    }

private:
    xcb_connection_t* mConnection;
    xcb_window_t mRoot = XCB_WINDOW_NONE;
};

xcb_window_t ClientOf(const PlatformWindow* native)
{
    QWidget* widget = PlatformWindowAccess::Widget(const_cast<PlatformWindow*>(native));
    return widget ? xcb_window_t(widget->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

class WindowStackingXvfbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mServer.IsValid()); }
    void TearDown() override { ProcessEvents(); }

    std::unique_ptr<RecordingFrame> Make(u32 kind, LWindowStyle* style, const CLRect& content,
                                         u32 colour)
    {
        auto frame = std::make_unique<RecordingFrame>(kind, style);
        frame->mColor = colour;
        gWindowMgr->SetWindowContentRect(frame->mWindow, content);
        mClients.push_back(frame.get());
        return frame;
    }

    // Our order as X windows, front to back.
    std::vector<xcb_window_t> OurOrder()
    {
        std::vector<xcb_window_t> order;
        for (uint64_t number : PlatformWindowOrder())
            order.push_back(ClientOf(PlatformWindowWithNumber(number)));
        return order;
    }
    std::vector<xcb_window_t> Clients()
    {
        std::vector<xcb_window_t> clients;
        for (RecordingFrame* frame : mClients)
            clients.push_back(ClientOf(frame->mWindow->Native()));
        return clients;
    }
    // Waits until the server agrees with us and our main window is main, then checks both;
    // a screenshot either way.
    void ExpectServerAgrees(const char* step, RecordingFrame* main)
    {
        const PlatformWindow* wanted = main ? main->mWindow->Native() : nullptr;
        const bool agreed = ProcessUntil([&] {
            return mServer.StackingOf(Clients()) == OurOrder() &&
                   (!wanted || (PlatformMainWindow() == wanted && PlatformKeyWindow() == wanted &&
                                mServer.InputFocus() == ClientOf(wanted)));
        }, 5000);
        // Time for the windows to repaint what the step uncovered (a wait, not a measurement).
        testsupport::ProcessFor(300);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        SaveArtifact(PlatformImageAccess::Make(shot), std::string("xvfb-stacking-") + step);
        EXPECT_TRUE(agreed) << step;
        EXPECT_EQ(mServer.StackingOf(Clients()), OurOrder()) << step;
        if (wanted) {
            EXPECT_EQ(PlatformMainWindow(), wanted) << step;
            EXPECT_EQ(PlatformKeyWindow(), wanted) << step;
            EXPECT_EQ(mServer.InputFocus(), ClientOf(wanted)) << step;
        }
    }
    // The last of the activation events a frame got.
    static std::string LastActivation(const RecordingFrame& frame)
    {
        std::string last;
        for (const RecordedEvent& e : frame.mEvents) {
            if (e.mName == "LWindow_Activate" || e.mName == "LWindow_Deativate")
                last = e.mName;
        }
        return last;
    }

    XServer mServer;
    std::vector<RecordingFrame*> mClients;
};

TEST_F(WindowStackingXvfbTest, OrderAndMainWindowFollowTheServer)
{
    ASSERT_TRUE(mServer.HasWindowManager());
    auto first = Make(1, new LWindowStyle(9), {100, 100, 500, 400}, 0xFF3070C0);
    auto second = Make(1, new LWindowStyle(9), {300, 200, 700, 500}, 0xFF30A050);
    auto panel = Make(2, new LPanelStyle(3, 0), {800, 150, 1000, 350}, 0xFFE0A020);

    gWindowMgr->Select(first->mWindow);
    ExpectServerAgrees("1-first", first.get());
    gWindowMgr->Select(second->mWindow);
    ExpectServerAgrees("2-second", second.get());
    EXPECT_EQ(LastActivation(*first), "LWindow_Deativate") << "main moved on";
    EXPECT_EQ(LastActivation(*second), "LWindow_Activate");

    // A panel comes to the front without the focus; the main window stays.
    gWindowMgr->Select(panel->mWindow);
    ExpectServerAgrees("3-panel", second.get());
    EXPECT_FALSE(panel->mWindow->Native()->IsKey());

    gWindowMgr->Select(first->mWindow);
    ExpectServerAgrees("4-first-raised", first.get());
    EXPECT_EQ(OurOrder().front(), ClientOf(panel->mWindow->Native())) << "panels float above";

    gWindowMgr->Hide(first->mWindow);
    ExpectServerAgrees("5-first-hidden", second.get());

    // Shown behind the front-most window of its kind, not in front of it.
    gWindowMgr->ShowBehind(first->mWindow);
    ExpectServerAgrees("6-first-behind", second.get());
    ASSERT_EQ(OurOrder().size(), 3u);
    EXPECT_EQ(OurOrder()[2], ClientOf(first->mWindow->Native()));

    gWindowMgr->Hide(panel->mWindow);
    ExpectServerAgrees("7-panel-hidden", second.get());
    mClients.clear();
}

TEST_F(WindowStackingXvfbTest, LeavingTheApplicationDeactivatesTheMainWindowAndHidesPanels)
{
    auto document = Make(1, new LWindowStyle(9), {100, 100, 500, 400}, 0xFF3070C0);
    auto panel = Make(2, new LPanelStyle(3, 0), {800, 150, 1000, 350}, 0xFFE0A020);
    gWindowMgr->Select(document->mWindow);
    gWindowMgr->Select(panel->mWindow);
    ExpectServerAgrees("8-before-leaving", document.get());

    // The user goes to another application.
    const xcb_window_t other = mServer.ShowForeignWindow(600, 500, 300, 200);
    ASSERT_TRUE(ProcessUntil([&] { return mServer.IsViewable(other); }));
    mServer.Activate(other);
    ASSERT_TRUE(ProcessUntil([&] {
        return mServer.InputFocus() == other && !PlatformMainWindow() &&
               !panel->mWindow->IsVisible();
    })) << "the application lost the focus";
    EXPECT_EQ(LastActivation(*document), "LWindow_Deativate");
    EXPECT_EQ(PlatformKeyWindow(), nullptr);
    EXPECT_EQ(OurOrder(), std::vector<xcb_window_t>{ClientOf(document->mWindow->Native())})
        << "the panel is out of sight meanwhile";
    testsupport::ProcessFor(300);
    const QImage away = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    SaveArtifact(PlatformImageAccess::Make(away), "xvfb-stacking-9-other-application");

    // And comes back.
    gWindowMgr->Select(document->mWindow);
    ExpectServerAgrees("10-back", document.get());
    EXPECT_EQ(LastActivation(*document), "LWindow_Activate");
    EXPECT_TRUE(panel->mWindow->IsVisible()) << "the panel is back with the application";
    mServer.Destroy(other);
    mClients.clear();
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    PlatformChildProcess server;
    std::string display;
    if (!testsupport::StartXvfbDisplay(server, display)) {
        std::printf("Skipped: Xvfb could not start.\n");
        return 77;
    }
    // The window manager keeps its files in the test's own folders.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        setenv("HOME", runtime, 1);
        setenv("XDG_CONFIG_HOME", runtime, 1);
        setenv("XDG_CACHE_HOME", runtime, 1);
    }
    PlatformChildProcess manager;
    if (!manager.Start({"openbox", "--sm-disable"})) {
        std::printf("Skipped: openbox could not start.\n");
        return 77;
    }
    {
        XServer probe;
        if (!probe.IsValid() || !probe.ManagerTakesNewWindows(10000)) {
            std::printf("Skipped: openbox did not come up on display :%s.\n", display.c_str());
            return 77;
        }
    }
    int result = 1;
    {
        PlatformGuiApp app(argc, argv);
        if (app.IsValid())
            result = RUN_ALL_TESTS();
    }
    manager.Stop();
    server.Stop();
    return result;
}
