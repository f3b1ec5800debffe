// QtFrame.h: the frame an X window manager draws around a top-level window, as the manager
// itself tells it, whenever it comes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QMargins>
#include <QObject>

class QWidget;

namespace ui::qt {

/// The frame of a top-level window on an X display: asked of the window manager before the
/// window is mapped (_NET_REQUEST_FRAME_EXTENTS) and followed through every change of it
/// (_NET_FRAME_EXTENTS), however late the manager comes. Qt itself learns a frame only when the
/// window moves, so a manager that starts after the program goes unnoticed there. Other
/// platforms know the frame before showing (offscreen) or have none a program could place by
/// (Wayland): there is no such object for them.
class X11Frame final : public QAbstractNativeEventFilter {
    struct Connection;

public:
    /// Follows the frame of `window` (a top-level widget) and runs `changed` as soon as the
    /// window manager sets it anew; null where Qt does not run on X.
    static std::unique_ptr<X11Frame> Follow(const QWidget& window, std::function<void()> changed);
    /// Made by Follow.
    X11Frame(const QWidget& window, std::unique_ptr<Connection> connection,
             std::function<void()> changed);
    X11Frame(const X11Frame&) = delete;
    X11Frame& operator=(const X11Frame&) = delete;
    ~X11Frame() override;

    /// Asks the window manager, if one runs, for the frame it will draw around the window; it
    /// answers by setting it (`changed` runs). For a window not mapped yet (once it is mapped
    /// the manager sets it anyway).
    void Ask() const;
    /// The frame's extents in the window's device-independent pixels as the window manager last
    /// set them; none (all 0) while it has not.
    QMargins Extents() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t WindowId() const;

    const QWidget& m_window;
    std::unique_ptr<Connection> m_x;
    std::function<void()> m_changed;
    QObject m_context;  // reports still queued go with it
};

}  // namespace ui::qt
