// Errors.cpp: the texts of the errors a platform's failures raise (see ui/backend/Errors.h).
#include "ui/backend/Errors.h"

#include <string>

#include "ui/Text.h"

namespace ui {
namespace {

// Every view returned points at a string literal, so it stays valid for the whole run and callers
// may keep it without copying.
std::string_view TextOf(PlatformFailure failure) noexcept {
    switch (failure) {
        case PlatformFailure::WindowClass:
            return "cannot create the form window class";
        case PlatformFailure::Window:
            return "cannot create a form window";
        case PlatformFailure::Button:
            return "cannot create a button";
        case PlatformFailure::TextBox:
            return "cannot create a text box";
        case PlatformFailure::ControlHook:
            return "cannot create a control's window hook";
        case PlatformFailure::Font:
            return "cannot create a font";
        case PlatformFailure::Brush:
            return "cannot create a brush";
        case PlatformFailure::MessageBox:
            return "cannot show a message box";
        case PlatformFailure::EventLoop:
            return "the event loop failed";
        case PlatformFailure::ExecutableName:
            return "cannot read the executable's file name";
        case PlatformFailure::ApplicationObject:
            return "the process has an application object of another kind";
    }
    // Reached only by a value matching no case above, such as one cast from an integer; without it
    // the function would end without returning a value.
    return "the platform failed";
}

}  // namespace

// Builds the exception and returns it; throwing is left to the caller. Font with detail "x" reads
// "cannot create a font: x", while an empty detail adds no colon.
std::runtime_error PlatformError(PlatformFailure failure, std::string_view detail) {
    std::string text(TextOf(failure));
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return std::runtime_error(text);
}

// The code is written in decimal: Brush with 8 gives "cannot create a brush (error 8)".
std::runtime_error PlatformError(PlatformFailure failure, unsigned long code) {
    return std::runtime_error(std::string(TextOf(failure)) + " (error " + std::to_string(code) +
                              ")");
}

// The limit is only quoted here, not checked. std::invalid_argument is a logic_error, so handlers
// for std::runtime_error do not catch it.
std::invalid_argument FaceNameTooLong(std::u16string_view face, std::size_t limit) {
    return std::invalid_argument("font name \"" + Utf16ToUtf8(face, OnMalformed::Replace) +
                                 "\" is longer than " + std::to_string(limit) + " characters");
}

// The words are matched by position, so their order must follow MessageBoxWords.
MessageBoxWords BoxWords() noexcept {
    return {u"OK", u"Error"};
}

}  // namespace ui
