#pragma once

// Where a top-level window and the frame its window manager drew around it
// lie on the screen, asked of the X server at each call. Qt's own
// frameGeometry() keeps the frame it computed at the window's last
// configure event: one computed while the window manager was still
// reparenting or resizing its frame stays wrong, narrower than the window,
// until the next such event, which may never come.

#include "MonitorEventLoop.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace monitortest {

// Both rectangles in the root window's pixels; the frame includes its
// border. Without a window manager the frame is the window itself.
struct TWindowOnScreen {
    QRect window;
    QRect frame;
    // Whether the frame is mapped and shown: a window manager reparents a
    // window into a frame of its own, places the frame, then maps it.
    bool viewable = false;
};

// The window and its frame as the X server has them now; nullopt when the
// server does not answer or the window has no X window yet.
inline std::optional<TWindowOnScreen> WindowOnScreen(const QWidget& window)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(xcb_connect(nullptr, nullptr),
                                                                             &xcb_disconnect);
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection) || !window.internalWinId())
        return std::nullopt;
    const auto client = xcb_window_t(window.internalWinId());

    // The frame: the client's ancestor that is a child of the root.
    xcb_window_t top = client;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        root = tree->root;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }

    // A window's rectangle on the root, with or without its border.
    const auto onRoot = [&](xcb_window_t drawn, bool withBorder) -> std::optional<QRect> {
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, drawn), nullptr), &std::free);
        const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
            xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, drawn, root, 0, 0), nullptr),
            &std::free);
        if (!geometry || !origin)
            return std::nullopt;
        const int border = withBorder ? geometry->border_width : 0;
        return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                     geometry->height + 2 * border);
    };
    const std::optional<QRect> inner = onRoot(client, false);
    const std::optional<QRect> frame = onRoot(top, true);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, top), nullptr),
        &std::free);
    if (!inner || !frame || !attributes)
        return std::nullopt;
    return TWindowOnScreen{*inner, *frame, attributes->map_state == XCB_MAP_STATE_VIEWABLE};
}

// Whether the window manager has framed and shown the window at its
// present size: the X window has the widget's size and lies inside a shown
// frame of its own
// (with a window manager running, QEL_GUI_WINDOW_MANAGER set), or is its
// own frame (without one).
inline bool FramedAtItsSize(const QWidget& window, const std::optional<TWindowOnScreen>& on)
{
    if (!on || !on->viewable || on->window.size() != window.size() || !on->frame.contains(on->window))
        return false;
    return !std::getenv("QEL_GUI_WINDOW_MANAGER") || on->frame != on->window;
}

// The frame and the window as a failure names them.
inline std::string Described(const TWindowOnScreen& on)
{
    const auto rect = [](const QRect& r) {
        return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " +
               std::to_string(r.x()) + ", " + std::to_string(r.y());
    };
    return "frame " + rect(on.frame) + ", window " + rect(on.window);
}

// Whether the window, once the window manager has framed and shown it at
// its size (waited for as events come), lies with its frame inside its
// screen; a failure names the frame, the window and the screen.
inline ::testing::AssertionResult FramedInsideItsScreen(const QWidget& window)
{
    if (!window.screen())
        return ::testing::AssertionFailure() << "the window has no screen";
    const QRect screen = window.screen()->geometry();
    std::optional<TWindowOnScreen> on;
    if (!WaitFor([&] { return FramedAtItsSize(window, on = WindowOnScreen(window)); }))
        return ::testing::AssertionFailure()
               << "the window was never framed and shown at its size " << window.width() << " x "
               << window.height() << ": " << (on ? Described(*on) : "the X server did not answer");
    if (!screen.contains(on->frame))
        return ::testing::AssertionFailure()
               << "the window's frame is not inside the screen " << screen.width() << " x " << screen.height()
               << ": " << Described(*on);
    return ::testing::AssertionSuccess();
}

} // namespace monitortest
