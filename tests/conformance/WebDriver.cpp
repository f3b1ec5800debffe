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
// A key pressed and released: keydown, then keyup, to the focused element, each followed by what
// the browser does unless the page prevented it: a button clicks on Enter as it goes down and on
// Space as it comes up; a text view types a space or a letter (not with Ctrl or Meta: shortcuts).
EM_JS(void, uit_press, (const char* keyName, const char* codeName, int modifiers), {
    const key = UTF8ToString(keyName);
    const code = UTF8ToString(codeName);
    const held = {shiftKey: (modifiers & 1) !== 0, ctrlKey: (modifiers & 2) !== 0,
                  altKey: (modifiers & 4) !== 0, metaKey: (modifiers & 8) !== 0};
    const target = document.activeElement || document.body;
    const automation = UiWebView.automation;
    const cookie = automation.cookieOf(target);
    const view = cookie !== 0 && automation.objectOf(cookie).view;
    const send = (type) => target.dispatchEvent(new KeyboardEvent(type, {
        key, code, bubbles: true, cancelable: true, ...held}));
    if (send("keydown")) {
        if (target.tagName === "BUTTON" && key === "Enter") target.click();
        const typed = key.length === 1 && !held.ctrlKey && !held.metaKey;
        if (view && typed) automation.type(cookie, held.shiftKey ? key.toUpperCase() : key);
        if (key === "Tab" && !held.altKey && !held.metaKey) {
            // The browser's own Tab: the focus to the next element in document order that Tab
            // stops at (Shift: the previous), or out of the page, to the browser's own stops,
            // past the last (the first). An editable element is a stop without a tab index of
            // its own.
            const forward = !held.shiftKey;
            const stops = [...document.querySelectorAll("button, [contenteditable=true], [tabindex]")]
                .filter((e) => (e.isContentEditable ? !(e.getAttribute("tabindex") < 0) : e.tabIndex >= 0) &&
                               !e.disabled && e.getClientRects().length > 0 &&
                               getComputedStyle(e).visibility === "visible");
            const at = stops.findIndex((e) => e === document.activeElement || e.contains(document.activeElement));
            const next = at < 0 ? (forward ? 0 : stops.length - 1) : at + (forward ? 1 : -1);
            if (next >= 0 && next < stops.length) stops[next].focus();
            else if (document.activeElement) document.activeElement.blur();
        }
    }
    if (send("keyup") && target.tagName === "BUTTON" && key === " ") target.click();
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
// The open message boxes: their count; then one's title (0), message (1), owner (2) or whether
// it is shown modal to the whole page (3); closed by OK once all are read.
EM_JS(int, uit_boxes, (), { return document.querySelectorAll("dialog.ui-box[open]").length; });
EM_JS(int, uit_box_part, (int index, int part, char16_t* buffer, int capacity), {
    const box = document.querySelectorAll("dialog.ui-box[open]")[index];
    if (part === 2) return Number(box.dataset.owner) > 0 ? 1 : 0;
    if (part === 3) return box.matches(":modal") ? 1 : 0;  // the page inert behind it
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
// The element's computed font size, in CSS pixels (the characters' height).
EM_JS(int, uit_font_pixels, (const void* cookie), {
    const element = UiWebView.automation.objectOf(cookie).element;
    return Math.round(parseFloat(getComputedStyle(element).fontSize));
});
// The button's caption as drawn: its text into `buffer` (the length returned), and where its
// underlined character starts into `underlined` (-1: none).
EM_JS(int, uit_caption, (const void* cookie, char16_t* buffer, int capacity, int* underlined), {
    const element = UiWebView.automation.objectOf(cookie).element;
    const s = element.textContent;
    let at = -1;
    const marked = element.querySelector("u");
    if (marked) {
        const range = document.createRange();
        range.setStart(element, 0);
        range.setEndBefore(marked);
        at = range.toString().length;
    }
    HEAP32[underlined >> 2] = at;
    const n = Math.min(s.length, capacity);
    for (let i = 0; i < n; ++i) HEAPU16[(buffer >> 1) + i] = s.charCodeAt(i);
    return n;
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
// The user's selection, from `anchor` to `head` (the view's places: a break is one unit).
EM_JS(void, uit_select, (const void* cookie, int anchor, int head), {
    const view = UiWebView.automation.objectOf(cookie).view;
    view.dispatch({selection: {anchor, head}});
});
EM_JS(int, uit_selection, (const void* cookie, int which), {
    const range = UiWebView.automation.objectOf(cookie).view.state.selection.main;
    return which === 0 ? range.from : range.to;
});
// Text put in from outside the page's script (an extension, assistive technology, automation):
// through the browser's own editing at the selection, which the view reads from the page.
EM_JS(void, uit_insert_outside, (const void* cookie, int from, int to, const char16_t* text,
                                 int length), {
    const view = UiWebView.automation.objectOf(cookie).view;
    view.dispatch({selection: {anchor: from, head: to}});
    view.contentDOM.focus();
    document.execCommand("insertText", false, UiWebView.text(text, length));
    view.observer.flush();
});
// The user's redo: Ctrl+Shift+Z, which the text view's key map takes.
EM_JS(void, uit_redo, (), {
    document.activeElement.dispatchEvent(new KeyboardEvent("keydown", {
        key: "Z", code: "KeyZ", keyCode: 90, ctrlKey: true, shiftKey: true, bubbles: true,
        cancelable: true}));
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
        static constexpr const char* kNames[] = {
            "Enter",     " ",          "Escape",  "Tab",      "Unidentified",
            "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"};
        uit_press(kNames[static_cast<int>(key)], "", modifiers);
    }
    void CharacterKey(char character, ui::KeyModifiers modifiers) override {
        // As the browser reports it: the character as its key (Shift's capital letter), the
        // key's place as its code.
        const char name[] = {character, '\0'};
        const std::string code = character == '['   ? "BracketLeft"
                                 : character == ']' ? "BracketRight"
                                                    : std::string("Key") +
                                                          static_cast<char>(character - 'a' + 'A');
        uit_press(name, code.c_str(), modifiers);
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
                             uit_box_part(i, 2, nullptr, 0) != 0,
                             uit_box_part(i, 3, nullptr, 0) != 0});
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
    int CharacterHeightOf(const ui::TControl& control) override {
        return uit_font_pixels(&control);
    }
    ui::ShownCaption CaptionOf(const ui::TButton& button) override {
        ui::ShownCaption drawn;
        drawn.Text.resize(256);
        int underlined = -1;
        drawn.Text.resize(
            static_cast<std::size_t>(uit_caption(&button, drawn.Text.data(), 256, &underlined)));
        if (underlined >= 0) drawn.Underlined = static_cast<std::size_t>(underlined);
        return drawn;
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

    // The view's places count a line break as one unit.
    void Select(ui::TMemo& memo, std::size_t anchor, std::size_t caret) override {
        const std::u16string text = Text(memo);
        uit_select(&memo, static_cast<int>(OneUnitBreaks(text, anchor)),
                   static_cast<int>(OneUnitBreaks(text, caret)));
    }
    std::pair<std::size_t, std::size_t> Selection(const ui::TMemo& memo) override {
        const std::u16string text = Text(memo);
        return {CrLfPlace(text, static_cast<std::size_t>(uit_selection(&memo, 0))),
                CrLfPlace(text, static_cast<std::size_t>(uit_selection(&memo, 1)))};
    }
    void ContextMenuPaste(ui::TMemo& /*memo*/, std::u16string_view /*text*/) override {}
    void SetFromOutside(ui::TMemo& memo, std::u16string_view text) override {
        const auto all = static_cast<int>(OneUnitBreaks(Text(memo), Text(memo).size()));
        uit_insert_outside(&memo, 0, all, text.data(), static_cast<int>(text.size()));
    }
    void InsertFromOutside(ui::TMemo& memo, std::size_t at, std::u16string_view text) override {
        const auto place = static_cast<int>(OneUnitBreaks(Text(memo), at));
        uit_insert_outside(&memo, place, place, text.data(), static_cast<int>(text.size()));
    }
    void Redo() override { uit_redo(); }

    std::optional<std::string> CannotRun(std::string_view behaviour,
                                         std::string_view row) override {
        if (behaviour == "AnswerContextMenuPaste") {
            return "a page cannot open the browser's context menu; its Paste reaches the text "
                   "view as the same paste event as Ctrl+V's (PutInTextPasted)";
        }
        if (behaviour == "AnswerBetweenCrAndLf") {
            return "the text view holds every break as one LF: there is no place between a CR "
                   "and its LF";
        }
        if (behaviour == "FramedLater" && row == kFramedLaterRow) {
            return "a page draws its window's frame itself, known before the window is shown: "
                   "no window manager frames it later";
        }
        if (behaviour == "ErrorBoxModality") {
            return "a page is one window: its box is shown modal (the page inert behind it), "
                   "which is modal to the window and to the program alike";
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
