// Errors.h: the errors a backend raises when the platform fails it, worded by the core: a
// backend names what failed and passes the platform's code or message; the text is the core's,
// the same on every backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace ui {

/// What a platform could not do.
enum class PlatformFailure : std::uint8_t {
    WindowClass,        ///< register the class of the program's windows
    Window,             ///< create a form's window
    Button,             ///< create a button
    TextBox,            ///< create a text box
    ControlHook,        ///< hook into a control's window
    Font,               ///< create a font
    Brush,              ///< create a brush
    MessageBox,         ///< show a message box
    EventLoop,          ///< take the next event
    ExecutableName,     ///< read the executable's file name
    ApplicationObject,  ///< the process has an application object of another kind
};

/// The error for `failure`, followed by the platform's own message where it gave one.
std::runtime_error PlatformError(PlatformFailure failure, std::string_view detail = {});
/// The error for `failure` with the platform's error code.
std::runtime_error PlatformError(PlatformFailure failure, unsigned long code);

/// The error for a face name longer than the `limit` characters the platform takes.
std::invalid_argument FaceNameTooLong(std::u16string_view face, std::size_t limit);

/// The words of a message box a backend draws itself (a platform's own box brings its own, in
/// the user's language): its one button, and the name its error icon is read out by.
struct MessageBoxWords {
    std::u16string_view Button;
    std::u16string_view Icon;
};
MessageBoxWords BoxWords() noexcept;

}  // namespace ui
