// QtFrame.cpp: the frame an X window manager draws, from the manager's own answers (EWMH's
// _NET_REQUEST_FRAME_EXTENTS and _NET_FRAME_EXTENTS), over Qt's connection to the X server.
#include "QtFrame.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include <xcb/xcb.h>

namespace ui::qt {
namespace {

struct FreeReply {
    void operator()(void* reply) const noexcept { std::free(reply); }  // xcb's replies are malloc'd
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t AtomNamed(xcb_connection_t* x, std::string_view name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

struct X11Frame::Connection {
    xcb_connection_t* X = nullptr;
    xcb_atom_t Extents = XCB_ATOM_NONE;  // _NET_FRAME_EXTENTS
    xcb_atom_t Request = XCB_ATOM_NONE;  // _NET_REQUEST_FRAME_EXTENTS
};

std::unique_ptr<X11Frame> X11Frame::Follow(const QWidget& window, std::function<void()> changed) {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->X = x11->connection();
    connection->Extents = AtomNamed(connection->X, "_NET_FRAME_EXTENTS");
    connection->Request = AtomNamed(connection->X, "_NET_REQUEST_FRAME_EXTENTS");
    if (connection->Extents == XCB_ATOM_NONE || connection->Request == XCB_ATOM_NONE) {
        return nullptr;
    }
    return std::make_unique<X11Frame>(window, std::move(connection), std::move(changed));
}

X11Frame::X11Frame(const QWidget& window, std::unique_ptr<Connection> connection,
                   std::function<void()> changed)
    : m_window(window), m_x(std::move(connection)), m_changed(std::move(changed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);  // removed by the base's dtor
}

X11Frame::~X11Frame() = default;

std::uint32_t X11Frame::WindowId() const {
    return static_cast<std::uint32_t>(m_window.internalWinId());  // 0 until it exists
}

void X11Frame::Ask() const {
    const xcb_window_t window = WindowId();
    if (window == XCB_WINDOW_NONE) return;
    // The manager listens on the root of the window's screen.
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_x->X, xcb_get_geometry(m_x->X, window), nullptr));
    if (!geometry) return;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = m_x->Request;
    xcb_send_event(m_x->X, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(m_x->X);
}

QMargins X11Frame::Extents() const {
    const xcb_window_t window = WindowId();
    if (window == XCB_WINDOW_NONE) return {};
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_x->X, xcb_get_property(m_x->X, 0, window, m_x->Extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
        return {};
    }
    // Left, right, top, bottom, in device pixels; Qt lays out in device-independent ones.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const qreal ratio = m_window.devicePixelRatioF();
    const auto scaled = [ratio](std::uint32_t length) { return qRound(length / ratio); };
    return {scaled(extents[0]), scaled(extents[2]), scaled(extents[1]), scaled(extents[3])};
}

bool X11Frame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;  // 0x80: sent
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->atom == m_x->Extents && property->window == WindowId() &&
        property->window != XCB_WINDOW_NONE) {
        // Told from the event loop, once Qt has handled this event: the core may show a box.
        QMetaObject::invokeMethod(
            &m_context, [this] { m_changed(); }, Qt::QueuedConnection);
    }
    return false;  // Qt sees it too
}

}  // namespace ui::qt
