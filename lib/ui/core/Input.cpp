// Input.cpp: the key map, focus moves and the other entry points a backend reports events to.
#include "ui/backend/Input.h"

#include <algorithm>

#include "Events.h"
#include "MemoLines.h"
#include "ui/backend/Backend.h"

namespace ui {
namespace {

bool IsButton(const TControl& control) noexcept {
    return dynamic_cast<const TButton*>(&control) != nullptr;
}

bool IsTextBox(const TControl& control) noexcept {
    return dynamic_cast<const TMemo*>(&control) != nullptr;
}

// A letter's lower case, for the letters that have one in a single code point of the basic
// Latin, Latin-1, Greek and Cyrillic blocks; any other character as it is.
char32_t Folded(char32_t c) noexcept {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// The character `caption` marks with '&' (the one after the first single '&'), or 0.
char32_t MarkedCharacter(std::u16string_view caption) noexcept {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        const char16_t next = caption[i + 1];
        if (next == u'&') {
            ++i;  // "&&" is an '&' shown as it is
            continue;
        }
        if (next >= 0xD800 && next <= 0xDBFF && i + 2 < caption.size()) {
            const char16_t low = caption[i + 2];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                return 0x10000 + ((char32_t{next} - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        return next;
    }
    return 0;
}

KeyAction Moved(bool forward) noexcept {
    return forward ? KeyAction::FocusNext : KeyAction::FocusPrevious;
}

}  // namespace

TButton* MnemonicOf(const TForm& form, char32_t character) noexcept {
    if (character == 0) return nullptr;
    const char32_t wanted = Folded(character);
    for (const auto& control : form.Controls()) {
        auto* button = dynamic_cast<TButton*>(control.get());
        if (button == nullptr) continue;
        const char32_t marked = MarkedCharacter(button->Caption());
        if (marked != 0 && Folded(marked) == wanted) return button;
    }
    return nullptr;
}

KeyAction KeyActionFor(const TControl& control, Key key, KeyModifiers modifiers,
                       char32_t character) noexcept {
    const bool shift = (modifiers & kShift) != 0;
    const bool ctrl = (modifiers & kCtrl) != 0;
    const bool alt = (modifiers & kAlt) != 0;
    const bool meta = (modifiers & kMeta) != 0;
    switch (key) {
        case Key::Tab:
            // Alt+Tab switches windows: the platform's. Ctrl+Tab leaves a text box as Tab
            // does, so that Tab is never typed into it and no control holds the focus.
            if (alt) return KeyAction::Native;
            if (meta) return KeyAction::Ignore;
            // A page among the browser's stops: Tab out of its window is the way on to them (no
            // keyboard trap); the order inside stays the form's.
            if (control.Parent().Impl().HasNeighbours() &&
                control.Parent().TabGoesRound(control, !shift)) {
                return KeyAction::LeaveWindow;
            }
            return Moved(!shift);
        case Key::Escape:
            return KeyAction::Ignore;  // there is no Cancel button to press
        case Key::Enter:
            if (IsButton(control)) {
                return shift || ctrl || alt || meta ? KeyAction::Ignore : KeyAction::Press;
            }
            if (IsTextBox(control)) {
                // Shift+Enter would be a line separator inside the line on some platforms:
                // every Enter the text box takes is the same plain break.
                return alt || meta ? KeyAction::Ignore : KeyAction::LineBreak;
            }
            return KeyAction::Native;
        case Key::Space:
            // Alt+Space opens the window's menu. A button presses itself on Space, on the
            // key's release as platforms do; a text box types it.
            if (alt) return KeyAction::Native;
            if (IsButton(control)) return meta ? KeyAction::Ignore : KeyAction::PressOnRelease;
            return KeyAction::Native;
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
            // The caret's keys in a text box; on a button they step through the controls.
            if (!IsButton(control)) return KeyAction::Native;
            if (ctrl || alt || meta) return KeyAction::Ignore;
            return Moved(key == Key::Right || key == Key::Down);
        case Key::Other:
            // Alt with a letter is a mnemonic; Ctrl+Alt is AltGr on many keyboards, typing.
            if (alt && !ctrl && !meta && MnemonicOf(control.Parent(), character) != nullptr) {
                return KeyAction::Mnemonic;
            }
            break;
    }
    return KeyAction::Native;
}

KeyAnswer KeyPressed(TControl& control, Key key, KeyModifiers modifiers,
                     char32_t character) noexcept {
    KeyAnswer answer = KeyAnswer::Consumed;
    DeliverEvent(control.Parent().Application(), [&] {
        if ((modifiers & kMeta) != 0 && CurrentBackend().CommandKeyPlaysCtrl()) {
            modifiers = static_cast<KeyModifiers>((modifiers & ~kMeta) | kCtrl);
        }
        const KeyAction action = KeyActionFor(control, key, modifiers, character);
        switch (action) {
            case KeyAction::Native:
            case KeyAction::LeaveWindow:
                answer = KeyAnswer::Native;
                break;
            case KeyAction::LineBreak:
                answer = KeyAnswer::LineBreak;
                break;
            case KeyAction::Press:
                // The handler may change the form: nothing of `control` is read after it.
                static_cast<TButton&>(control).Click();
                break;
            case KeyAction::PressOnRelease:
                answer = KeyAnswer::Press;
                break;
            case KeyAction::Mnemonic: {
                // As a click: the button takes the focus, then is pressed.
                TButton& button = *MnemonicOf(control.Parent(), character);
                control.Parent().FocusControl(button);
                button.Click();
                break;
            }
            case KeyAction::FocusNext:
            case KeyAction::FocusPrevious: {
                const bool forward = action == KeyAction::FocusNext;
                if (TControl* next = control.Parent().NextInTabOrder(control, forward)) {
                    control.Parent().FocusControl(*next);
                }
                break;
            }
            case KeyAction::Ignore:
                break;
        }
    });
    return answer;
}

void ButtonActivated(TButton& button) noexcept {
    DeliverEvent(button.Parent().Application(), [&button] { button.Click(); });
}

void TextChanged(TMemo& memo, std::size_t begin, std::u16string_view native) noexcept {
    DeliverEvent(memo.Parent().Application(), [&] {
        auto& box = static_cast<MemoImpl&>(memo.Impl());
        const std::u16string taken = TextAsTaken(native, box.Storage());
        if (taken == native) return;
        if (taken.size() != native.size()) {
            // Only what lies between the common start and end: a report of the whole text
            // leaves the caret and the platform's undo alone as far as they can be.
            const auto [inNative, inTaken] =
                std::mismatch(native.begin(), native.end(), taken.begin(), taken.end());
            const auto head = static_cast<std::size_t>(inNative - native.begin());
            const std::size_t room = std::min(native.size(), taken.size()) - head;
            std::size_t tail = 0;
            while (tail < room &&
                   native[native.size() - 1 - tail] == taken[taken.size() - 1 - tail]) {
                ++tail;
            }
            box.ReplaceRange(begin + head, native.size() - head - tail,
                             std::u16string_view(taken).substr(head, taken.size() - head - tail));
            return;
        }
        for (std::size_t i = 0; i < native.size();) {
            if (taken[i] == native[i]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < native.size() && taken[j] != native[j]) ++j;
            box.ReplaceRange(begin + i, j - i, std::u16string_view(taken).substr(i, j - i));
            i = j;
        }
    });
}

void RunEvent(TApplication& application, const std::function<void()>& handler) noexcept {
    DeliverEvent(application, handler);
}

void ClientResized(TForm& form, int width, int height) noexcept {
    DeliverEvent(form.Application(), [&] { form.ClientResized(width, height); });
}

void FrameKnown(TForm& form) noexcept {
    DeliverEvent(form.Application(), [&form] { form.FrameKnown(); });
}

void FocusEntered(TControl& control) noexcept {
    DeliverEvent(control.Parent().Application(),
                 [&control] { control.Parent().m_focused = &control; });
}

void FormActivated(TForm& form) noexcept {
    DeliverEvent(form.Application(), [&form] { form.RestoreFocus(); });
}

bool CloseRequested(TForm& form) noexcept {
    DeliverEvent(form.Application(), [&form] { form.Application().Closing(form); });
    return true;  // nothing to save and no handler to ask
}

}  // namespace ui
