// Input.cpp: the key map, focus moves and the other entry points a backend reports events to.
#include "ui/backend/Input.h"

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

}  // namespace

KeyAction KeyActionFor(const TControl& control, Key key, KeyModifiers modifiers) noexcept {
    const bool shift = (modifiers & kShift) != 0;
    const bool ctrl = (modifiers & kCtrl) != 0;
    const bool alt = (modifiers & kAlt) != 0;
    switch (key) {
        case Key::Tab:
            // Ctrl+Tab and Alt+Tab are the platform's (window switching, a tab character).
            if (ctrl || alt) return KeyAction::Native;
            return shift ? KeyAction::FocusPrevious : KeyAction::FocusNext;
        case Key::Escape:
            return KeyAction::Ignore;  // there is no Cancel button to press
        case Key::Enter:
            if (IsButton(control)) {
                return shift || ctrl || alt ? KeyAction::Ignore : KeyAction::Press;
            }
            if (IsTextBox(control)) {
                // Shift+Enter would be a line separator inside the line on some platforms:
                // every Enter the text box takes is the same plain break.
                return alt ? KeyAction::Ignore : KeyAction::LineBreak;
            }
            return KeyAction::Native;
        case Key::Space:
            // A button presses itself on Space, on the key's release as platforms do.
        case Key::Other:
            break;
    }
    return KeyAction::Native;
}

KeyAnswer KeyPressed(TControl& control, Key key, KeyModifiers modifiers) noexcept {
    KeyAnswer answer = KeyAnswer::Consumed;
    DeliverEvent(control.Parent().Application(), [&] {
        const KeyAction action = KeyActionFor(control, key, modifiers);
        switch (action) {
            case KeyAction::Native:
                answer = KeyAnswer::Native;
                break;
            case KeyAction::LineBreak:
                answer = KeyAnswer::LineBreak;
                break;
            case KeyAction::Press:
                // The handler may change the form: nothing of `control` is read after it.
                static_cast<TButton&>(control).Click();
                break;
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

std::optional<std::u16string> TextEntered(TMemo& memo, std::u16string_view native) noexcept {
    std::optional<std::u16string> taken;
    DeliverEvent(memo.Parent().Application(), [&] {
        const auto& box = static_cast<const MemoImpl&>(memo.Impl());
        std::u16string asTaken = TextAsTaken(native, box.Storage());
        if (asTaken != native) taken = std::move(asTaken);
    });
    return taken;
}

void TextChanged(TMemo& memo, std::size_t begin, std::u16string_view native) noexcept {
    DeliverEvent(memo.Parent().Application(), [&] {
        auto& box = static_cast<MemoImpl&>(memo.Impl());
        const std::u16string taken = TextAsTaken(native, box.Storage());
        if (taken == native) return;
        if (taken.size() != native.size()) {
            box.ReplaceRange(begin, native.size(), taken);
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
