// Input.cpp: the key map, focus moves and the other entry points a backend reports events to.
#include "ui/backend/Input.h"

#include <algorithm>
#include <utility>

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

// The character that starts at `at` in `text` (a whole surrogate pair), or 0 past its end.
char32_t CharacterAt(std::u16string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return 0;
    const char16_t unit = text[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size()) {
        const char16_t low = text[at + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

// The rule of CaptionAsShown unit by unit, allocating nothing: visit(at, underlined) for each
// unit of `caption` that is shown, `at` its place in the caption. The first '&' followed by a
// character marks it; "&&" is one '&'; a later single '&' is not shown; one at the end is.
template <class Visit>
void VisitShown(std::u16string_view caption, Visit&& visit) {
    bool marked = false;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&' || i + 1 == caption.size()) {
            visit(i, false);
            continue;
        }
        ++i;
        visit(i, caption[i] != u'&' && !std::exchange(marked, true));
    }
}

// The character `caption` underlines as shown, or 0.
char32_t MarkedCharacter(std::u16string_view caption) noexcept {
    std::size_t marked = caption.size();
    VisitShown(caption, [&marked](std::size_t at, bool underlined) {
        if (underlined) marked = at;
    });
    return CharacterAt(caption, marked);
}

// The one span of a reported text the core's answer replaces: what lies between the common
// start and end of the text as reported and as taken. A single edit, whatever the text holds
// (one per differing run would be one native edit, and one layout, per pasted break), widened
// so that neither end falls between a CR and its LF, where a caret left behind it would stand.
struct AnswerSpan {
    std::size_t Begin = 0;
    std::size_t NativeLength = 0;
    std::size_t TakenLength = 0;
};

AnswerSpan SpanToAnswer(std::u16string_view native, std::u16string_view taken) noexcept {
    const auto [inNative, inTaken] =
        std::mismatch(native.begin(), native.end(), taken.begin(), taken.end());
    std::size_t head = static_cast<std::size_t>(inNative - native.begin());
    const std::size_t room = std::min(native.size(), taken.size()) - head;
    std::size_t tail = 0;
    while (tail < room && native[native.size() - 1 - tail] == taken[taken.size() - 1 - tail]) {
        ++tail;
    }
    const auto insideBreak = [&](std::size_t at) {
        return at > 0 && at < taken.size() && taken[at - 1] == u'\r' && taken[at] == u'\n';
    };
    if (insideBreak(head)) --head;  // the CR is in the agreeing start: take it in
    if (tail > 0 && insideBreak(taken.size() - tail)) --tail;  // and the LF from the end
    return {head, native.size() - head - tail, taken.size() - head - tail};
}

KeyAction Moved(bool forward) noexcept {
    return forward ? KeyAction::FocusNext : KeyAction::FocusPrevious;
}

}  // namespace

ShownCaption CaptionAsShown(std::u16string_view caption) {
    ShownCaption shown;
    shown.Text.reserve(caption.size());
    VisitShown(caption, [&](std::size_t at, bool underlined) {
        if (underlined) shown.Underlined = shown.Text.size();
        shown.Text += caption[at];
    });
    return shown;
}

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
            // Alt with a character is a mnemonic: it presses the button whose caption marks
            // it, and types nothing where no caption does (as a Windows text box). Ctrl+Alt is
            // AltGr on many keyboards, typing; Alt with a key that types nothing (Alt+F4) is the
            // platform's.
            if (alt && !ctrl && !meta && character != 0) {
                return MnemonicOf(control.Parent(), character) != nullptr ? KeyAction::Mnemonic
                                                                          : KeyAction::Ignore;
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
        const AnswerSpan span = SpanToAnswer(native, taken);
        const AnswerStep step =
            box.ReplaceRange(begin + span.Begin, span.NativeLength,
                             std::u16string_view(taken).substr(span.Begin, span.TakenLength));
        if (step == AnswerStep::Separate) box.SetCaret(begin + taken.size());
    });
}

std::u16string TextToPutIn(TMemo& memo, std::u16string_view text) noexcept {
    std::u16string taken;
    bool made = false;
    DeliverEvent(memo.Parent().Application(), [&] {
        taken = TextAsTaken(text, static_cast<MemoImpl&>(memo.Impl()).Storage());
        made = true;
    });
    if (!made) {
        try {
            taken = text;  // reported already; what comes in is answered once it is in
        } catch (...) {
            // Not even room for the text as it came: nothing goes in.
        }
    }
    return taken;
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
