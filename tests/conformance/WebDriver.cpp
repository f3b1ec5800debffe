// WebDriver.cpp: the conformance driver of the browser backend: input as DOM events dispatched to
// the page's elements, with the browser's own default action where the page leaves it (a button
// clicked on Space, a character typed); results read from the elements and the text view.
#include <emscripten.h>

#include <string>

#include "Driver.h"
#include "ui/WebBackend.h"

// clang-format off
EM_JS(int, uit_focused_cookie, (), {
    return UiWebView.automation.cookieOf(document.activeElement);
});
EM_JS(void, uit_focus, (const void* cookie), {
    UiWebView.automation.objectOf(cookie).focusTarget.focus();
});
// A key pressed: keydown to the focused element, then what the browser does unless the page
// prevented it: a button clicks on Space; a text view types a space.
EM_JS(void, uit_key, (int key, int modifiers), {
    const names = ["Enter", " ", "Escape", "Tab", "Unidentified", "ArrowLeft", "ArrowRight",
                   "ArrowUp", "ArrowDown"];
    const target = document.activeElement || document.body;
    const event = new KeyboardEvent("keydown", {
        key: names[key], bubbles: true, cancelable: true, shiftKey: (modifiers & 1) !== 0,
        ctrlKey: (modifiers & 2) !== 0, altKey: (modifiers & 4) !== 0,
        metaKey: (modifiers & 8) !== 0});
    if (!target.dispatchEvent(event)) return;
    const automation = UiWebView.automation;
    const cookie = automation.cookieOf(target);
    if (target.tagName === "BUTTON" && key === 1) target.click();
    else if (cookie !== 0 && automation.objectOf(cookie).view && key === 1) automation.type(cookie, " ");
    else if (key === 3 && (modifiers & 12) === 0) {
        // The browser's own Tab: the focus to the next element in document order that Tab stops
        // at (Shift: the previous), or out of the page, to the browser's own stops, past the last
        // (the first); from there, in at the first (the last). An editable element is a stop
        // without a tab index of its own.
        const forward = (modifiers & 1) === 0;
        const stops = [...document.querySelectorAll("button, [contenteditable=true], [tabindex]")]
            .filter((e) => (e.isContentEditable ? !(e.getAttribute("tabindex") < 0) : e.tabIndex >= 0) &&
                           !e.disabled && e.getClientRects().length > 0 &&
                           getComputedStyle(e).visibility === "visible");
        const at = stops.findIndex((e) => e === document.activeElement || e.contains(document.activeElement));
        const next = at < 0 ? (forward ? 0 : stops.length - 1) : at + (forward ? 1 : -1);
        if (next >= 0 && next < stops.length) stops[next].focus();
        else if (document.activeElement) document.activeElement.blur();
    }
});
// The key that types `character` (a letter, '[' or ']'), as the browser reports it: the
// character with Shift as its key, the key's place as its code; unless the page prevented it,
// a character the text view types (no Ctrl, Alt or Meta held).
EM_JS(void, uit_character_key, (int character, int modifiers), {
    const c = String.fromCharCode(character);
    const shift = (modifiers & 1) !== 0;
    const letter = /[a-z]/.test(c);
    const code = letter ? "Key" + c.toUpperCase() : c === "[" ? "BracketLeft" : "BracketRight";
    const keyCode = letter ? c.toUpperCase().charCodeAt(0) : c === "[" ? 219 : 221;
    const key = letter && shift ? c.toUpperCase() : !shift ? c : c === "[" ? "{" : "}";
    const target = document.activeElement || document.body;
    const event = new KeyboardEvent("keydown", {
        key, code, keyCode, bubbles: true, cancelable: true, shiftKey: shift,
        ctrlKey: (modifiers & 2) !== 0, altKey: (modifiers & 4) !== 0,
        metaKey: (modifiers & 8) !== 0});
    if (!target.dispatchEvent(event) || (modifiers & 14) !== 0) return;
    const automation = UiWebView.automation;
    const cookie = automation.cookieOf(target);
    if (cookie !== 0 && automation.objectOf(cookie).view) automation.type(cookie, key);
});
EM_JS(void, uit_type, (const char16_t* text, int length), {
    const automation = UiWebView.automation;
    automation.type(automation.cookieOf(document.activeElement), UiWebView.text(text, length));
});
// The user's undo: Ctrl+Z, which the text view's own key map takes.
EM_JS(void, uit_undo, (), {
    document.activeElement.dispatchEvent(new KeyboardEvent("keydown", {
        key: "z", code: "KeyZ", keyCode: 90, ctrlKey: true, bubbles: true, cancelable: true}));
});
EM_JS(void, uit_click, (const void* cookie), {
    const element = UiWebView.automation.objectOf(cookie).element;
    element.focus();
    element.click();
});
EM_JS(void, uit_resize, (const void* cookie, int width, int height), {
    const client = UiWebView.automation.objectOf(cookie).client;
    client.style.width = width + "px";
    client.style.height = height + "px";
});
// The page loses the focus with the window holding it, the control's focus is gone, and the page
// gets the focus back.
EM_JS(void, uit_leave_and_return, (), {
    window.dispatchEvent(new FocusEvent("blur"));
    if (document.activeElement) document.activeElement.blur();
    window.dispatchEvent(new FocusEvent("focus"));
});
EM_JS(void, uit_move_by, (const void* cookie, int dx, int dy), {
    const element = UiWebView.automation.objectOf(cookie).element;
    element.style.left = (element.offsetLeft + dx) + "px";
    element.style.top = (element.offsetTop + dy) + "px";
});
EM_JS(void, uit_hide, (const void* cookie), { UiWebView.automation.hide(cookie); });
EM_JS(void, uit_settle, (), { UiWebView.automation.checkSizes(); });
// The text view's lines, as the view holds them, CR LF between them: the length first, then the
// units into `buffer`.
EM_JS(int, uit_text_length, (const void* cookie), {
    const doc = UiWebView.automation.objectOf(cookie).view.state.doc;
    return doc.length + doc.lines - 1;
});
EM_JS(void, uit_text, (const void* cookie, char16_t* buffer), {
    const doc = UiWebView.automation.objectOf(cookie).view.state.doc;
    let at = buffer >> 1;
    for (let n = 1; n <= doc.lines; ++n) {
        if (n > 1) { HEAPU16[at++] = 13; HEAPU16[at++] = 10; }
        const s = doc.line(n).text;
        for (let i = 0; i < s.length; ++i) HEAPU16[at++] = s.charCodeAt(i);
    }
});
EM_JS(int, uit_caret_at_end, (const void* cookie), {
    const state = UiWebView.automation.objectOf(cookie).view.state;
    return state.selection.main.empty && state.selection.main.head === state.doc.length ? 1 : 0;
});
// Wrap, horizontal and vertical scroll bar as bits 1, 2, 4.
EM_JS(int, uit_style, (const void* cookie), {
    const memo = UiWebView.automation.objectOf(cookie);
    const scroller = memo.view.scrollDOM;
    const style = getComputedStyle(scroller);
    return (memo.view.contentDOM.classList.contains("cm-lineWrapping") ? 1 : 0) | (style.overflowX === "scroll" ? 2 : 0) |
           (style.overflowY === "scroll" ? 4 : 0);
});
EM_JS(int, uit_bound, (const void* cookie, int which), {
    const element = UiWebView.automation.objectOf(cookie).element;
    return [element.offsetLeft, element.offsetTop, element.offsetWidth, element.offsetHeight][which];
});
EM_JS(int, uit_client, (const void* cookie, int which), {
    const client = UiWebView.automation.objectOf(cookie).client;
    return which === 0 ? client.clientWidth : client.clientHeight;
});
EM_JS(int, uit_outer, (const void* cookie, int which), {
    const element = UiWebView.automation.objectOf(cookie).element;
    return which === 0 ? element.offsetLeft : element.offsetTop;
});
// The open message boxes: their count; then one's title (0), message (1) or owner (2); closed by
// OK once all are read.
EM_JS(int, uit_boxes, (), { return document.querySelectorAll("dialog.ui-box[open]").length; });
EM_JS(int, uit_box_part, (int index, int part, char16_t* buffer, int capacity), {
    const box = document.querySelectorAll("dialog.ui-box[open]")[index];
    if (part === 2) return Number(box.dataset.owner) > 0 ? 1 : 0;
    const s = (part === 0 ? box.querySelector(".ui-box-title") : box.querySelector("p")).textContent;
    const n = Math.min(s.length, capacity);
    for (let i = 0; i < n; ++i) HEAPU16[(buffer >> 1) + i] = s.charCodeAt(i);
    return n;
});
EM_JS(void, uit_close_boxes, (), {
    for (const box of document.querySelectorAll("dialog.ui-box[open]")) {
        box.querySelector("button").click();
    }
});
// The window holds the page's focus, and no message box is open in front of it.
EM_JS(int, uit_active, (const void* cookie), {
    const element = UiWebView.automation.objectOf(cookie).element;
    return document.querySelector("dialog.ui-box[open]") === null &&
           element.contains(document.activeElement) ? 1 : 0;
});
// The first family of the element's computed font, unquoted.
EM_JS(int, uit_face, (const void* cookie, char16_t* buffer, int capacity), {
    const element = UiWebView.automation.objectOf(cookie).element;
    const family = getComputedStyle(element).fontFamily.split(",")[0].trim().split(String.fromCharCode(34)).join("");
    const n = Math.min(family.length, capacity);
    for (let i = 0; i < n; ++i) HEAPU16[(buffer >> 1) + i] = family.charCodeAt(i);
    return n;
});
// The paste key, then what the browser does unless the page prevented it: a paste event that
// carries the clipboard's text (the browser's reading of its clipboard is not the page's).
EM_JS(void, uit_paste, (const char16_t* text, int length), {
    const target = document.activeElement;
    const key = new KeyboardEvent("keydown", {
        key: "v", code: "KeyV", keyCode: 86, ctrlKey: true, bubbles: true, cancelable: true});
    if (!target.dispatchEvent(key)) return;
    const data = new DataTransfer();
    data.setData("text/plain", UiWebView.text(text, length));
    target.dispatchEvent(new ClipboardEvent("paste", {
        clipboardData: data, bubbles: true, cancelable: true}));
});
// An input method's composition, committed: the browser edits the focused text in place between
// compositionstart and compositionend; the view reads the edit from the page (its observer,
// made to read now: the tables run without giving the browser's loop a turn).
EM_JS(void, uit_commit, (const char16_t* text, int length), {
    const s = UiWebView.text(text, length);
    const target = document.activeElement;
    const view = UiWebView.automation.objectOf(UiWebView.automation.cookieOf(target)).view;
    target.dispatchEvent(new CompositionEvent("compositionstart", {bubbles: true, data: ""}));
    document.execCommand("insertText", false, s);
    target.dispatchEvent(new CompositionEvent("compositionend", {bubbles: true, data: s}));
    view.observer.flush();
});
// Text dragged from elsewhere and dropped onto the text view at its caret.
EM_JS(void, uit_drop, (const void* cookie, const char16_t* text, int length), {
    const view = UiWebView.automation.objectOf(cookie).view;
    const data = new DataTransfer();
    data.setData("text/plain", UiWebView.text(text, length));
    const at = view.coordsAtPos(view.state.selection.main.head);
    const x = at.left + 1;
    const y = (at.top + at.bottom) / 2;
    for (const type of ["dragenter", "dragover", "drop"]) {
        view.contentDOM.dispatchEvent(new DragEvent(type, {
            dataTransfer: data, clientX: x, clientY: y, bubbles: true, cancelable: true}));
    }
});
// clang-format on

namespace conformance {
namespace {

std::u16string Read(int (*part)(int, int, char16_t*, int), int index, int which) {
    std::u16string text(4096, u'\0');
    text.resize(static_cast<std::size_t>(part(index, which, text.data(), 4096)));
    return text;
}

class WebDriver final : public Driver {
public:
    const char* Name() const override { return "Web"; }

    void Show(ui::TForm& form) override {
        form.ShowAsMain(true, ui::ShowState::Normal);
        m_form = &form;
        Settle();
    }
    void Settle() override { uit_settle(); }

    void Focus(ui::TControl& control) override { uit_focus(&control); }
    void Key(ui::Key key, ui::KeyModifiers modifiers) override {
        uit_key(static_cast<int>(key), modifiers);
    }
    void CharacterKey(char character, ui::KeyModifiers modifiers) override {
        uit_character_key(character, modifiers);
    }
    void Type(std::u16string_view text) override {
        uit_type(text.data(), static_cast<int>(text.size()));
    }
    void Undo() override { uit_undo(); }
    void Click(ui::TButton& button) override { uit_click(&button); }
    void ResizeClient(ui::TForm& form, int width, int height) override {
        uit_resize(&form, width, height);
        Settle();
    }
    void LeaveAndReturn(ui::TForm& /*form*/) override { uit_leave_and_return(); }
    void MoveBy(ui::TForm& form, int dx, int dy) override { uit_move_by(&form, dx, dy); }
    void Hide(ui::TForm& form) override { uit_hide(&form); }
    // The page draws the window's frame itself and knows it before showing: nothing frames it
    // later (the row that needs it cannot run here).
    void FrameAfterShowing(ui::TForm& /*form*/, ui::TSize /*frame*/) override {}

    ui::TControl* Focused(ui::TForm& form) override {
        const int cookie = uit_focused_cookie();
        for (const auto& control : form.Controls()) {
            if (reinterpret_cast<std::intptr_t>(control.get()) == cookie) return control.get();
        }
        return nullptr;
    }
    std::u16string Text(const ui::TMemo& memo) override {
        std::u16string text(static_cast<std::size_t>(uit_text_length(&memo)), u'\0');
        uit_text(&memo, text.data());
        return text;
    }
    bool CaretAtEnd(const ui::TMemo& memo) override { return uit_caret_at_end(&memo) != 0; }
    ui::MemoStyle Style(const ui::TMemo& memo) override {
        const int bits = uit_style(&memo);
        return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    }
    ui::TRect Bounds(const ui::TControl& control) override {
        return {uit_bound(&control, 0), uit_bound(&control, 1), uit_bound(&control, 2),
                uit_bound(&control, 3)};
    }
    ui::TSize ClientSize(const ui::TForm& form) override {
        return {uit_client(&form, 0), uit_client(&form, 1)};
    }
    ui::TPoint OuterPosition(const ui::TForm& form) override {
        return {uit_outer(&form, 0), uit_outer(&form, 1)};
    }
    std::vector<Box> TakeBoxes() override {
        std::vector<Box> boxes;
        const int count = uit_boxes();
        for (int i = 0; i < count; ++i) {
            boxes.push_back({Read(uit_box_part, i, 0), Read(uit_box_part, i, 1),
                             uit_box_part(i, 2, nullptr, 0) != 0});
        }
        uit_close_boxes();
        return boxes;
    }
    ui::FontMatch MatchFont(const ui::FontRequest& request) override {
        return ui::web::MatchFont(request);
    }
    std::u16string FaceOf(const ui::TControl& control) override {
        std::u16string face(256, u'\0');
        face.resize(static_cast<std::size_t>(uit_face(&control, face.data(), 256)));
        return face;
    }
    bool Active(const ui::TForm& form) override { return uit_active(&form) != 0; }

    void Paste(std::u16string_view text) override {
        uit_paste(text.data(), static_cast<int>(text.size()));
    }
    void CommitInput(std::u16string_view text) override {
        uit_commit(text.data(), static_cast<int>(text.size()));
    }
    void Drop(ui::TMemo& memo, std::u16string_view text) override {
        uit_drop(&memo, text.data(), static_cast<int>(text.size()));
    }

    std::optional<std::string> CannotRun(std::string_view behaviour,
                                         std::string_view row) override {
        if (behaviour == "FramedLater" && row == kFramedLaterRow) {
            return "a page draws its window's frame itself, known before the window is shown: "
                   "no window manager frames it later";
        }
        if (behaviour == "Closing") {
            return "the page's loop is the browser's: RunLoop returns at once (LoopEnd::Continues) "
                   "and no close box ends it; the page going away (pagehide) is the close "
                   "request, after which the browser takes the page down (Page.*.CloseRequest "
                   "counts it from outside)";
        }
        if (behaviour == "ShowRequests") {
            return "a page is started with no show request (StartupShowRequest: None) and its "
                   "window has no minimised or maximised state";
        }
        return std::nullopt;
    }

    std::optional<ui::LoopEnd> RunLoopUntilClosed(ui::TForm& /*form*/, CloseWay /*way*/) override {
        return std::nullopt;  // CannotRun: the browser's loop
    }
    bool QuitLeftBehind() override { return false; }  // the browser's loop takes no quit
    WindowState StateOf(const ui::TForm& form) override {
        return form.Impl().Visible() ? WindowState::Normal : WindowState::Hidden;
    }
    void ShowIn(ui::TForm& form, ui::ShowState state) override {
        form.ShowAsMain(true, state);
        m_form = &form;
        Settle();
    }

private:
    ui::TForm* m_form = nullptr;
};

}  // namespace

Driver& TheDriver() {
    static WebDriver driver;
    return driver;
}

}  // namespace conformance
