/*
 * Puts one top-level window directly below another through raw xcb requests on the connection Qt
 * already holds. The entry point finds the root window, looks there for a window manager, and then
 * either asks that manager to restack or configures the window directly. The lookups wait for
 * replies from the X server, while the restack itself is sent without checking the outcome, so
 * true means only that the request went out.
 */
#include "platform/PlatformX11Stacking.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

// Null without a GUI application or on another Qt platform, such as Wayland; callers must test it.
xcb_connection_t* Connection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // Replies are allocated by xcb and freed by the caller; free accepts the null of a failed
    // request.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(tree);
    return root;
}

// A window manager that follows the desktop conventions announces itself on the root.
bool HasWindowManager(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // The property holds one window id, so a present value is exactly 4 bytes long.
    const bool has = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return has;
}

}  // namespace

bool PlatformX11RestackBelow(QWidget* window, QWidget* sibling)
{
    xcb_connection_t* c = Connection();
    if (!c || !window || !sibling)
        return false;
    const auto id = xcb_window_t(window->winId());
    const auto other = xcb_window_t(sibling->winId());
    const xcb_window_t root = RootOf(c, id);
    if (root != XCB_WINDOW_NONE && HasWindowManager(c, root)) {
        // The manager's frames are the siblings on the root, so it is asked to restack: the
        // synthetic configure request of the conventions for clients.
        xcb_configure_request_event_t request{};
        request.response_type = XCB_CONFIGURE_REQUEST;
        request.stack_mode = XCB_STACK_MODE_BELOW;
        request.parent = root;
        request.window = id;
        request.sibling = other;
        request.value_mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    } else {
        // Values must follow the order of the mask bits: sibling, then stack mode.
        const uint32_t values[] = {other, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    }
    // xcb buffers requests; without a flush this one could wait until later traffic.
    xcb_flush(c);
    return true;
}
