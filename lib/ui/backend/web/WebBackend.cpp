// WebBackend.cpp: the browser backend (WebAssembly): the window, the button and the text view as
// elements of the page (view/page.js), driven from here; DOM events reported to the core.
//
// What this backend implements (the list a new backend's author works through):
// - controls: bounds, font, caption and focus as the core sets them, in CSS pixels; each element
//   joins the page once, at Realize, as it ends up
// - text box: a CodeMirror 6 view, which lays out only the lines on screen; its text primitives
//   in its own storage (every break one LF), read in pieces that the page copies as UTF-8 (or
//   UTF-16 where a surrogate is in them); appends as transactions outside the undo history with
//   the caret behind them; a new text starts a new history; the style rule's scroll bars
// - form: an element that looks like a window (caption, client area in the button face colour),
//   the height of "0" as the browser lays it out, outer size, move, show; the client area's
//   corner resizes it (reported through ClientResized); the document order follows the core's
//   tab sequence; it has neighbours (Tab leaves it past its ends, for the browser's own stops)
// - raw events reported to the core (ui/backend/Input.h): keys before the view's own
//   handlers (a press by a key carried out as the core answers, on the key's release: the
//   browser's own activation of the button is off), clicks (mouse, assistive technology), focus,
//   the window activated, sizes, every change the user makes to the text view's text (typing,
//   paste, drop, an input method's, undo and redo), the core's answer put in by ReplaceRange as
//   part of the change's history event; pasted and dropped text put in as the core takes it; the
//   page going away (pagehide) as a close request; no frame is learnt late (the page draws its
//   own, known before the window is shown)
// - fonts: the core chooses the face (ChooseFont); the browser's canvas measures kPitchProbe
// - screen: the viewport (the window centred in it at first show); no logical dpi (the core
//   takes its reference one: the browser's zoom and device pixel ratio scale the page); no show
//   request; resources from the core's registry; the "executable" is the page's path; the
//   message box a modal dialog, its closing reported; the window activated (brought to front)
// - the event loop is the browser's: RunLoop returns LoopEnd::Continues
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/WebBackend.h"

#include "ui/Resources.h"
#include "ui/Text.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Colors.h"
#include "ui/backend/Errors.h"
#include "ui/backend/FontMatch.h"
#include "ui/backend/Input.h"

// ---- the page side (view/page.js)

// Strings go over as a pointer to UTF-16 units and their count.
// clang-format off
EM_JS(void, uiw_connect, (), { UiWebView.connect(Module); });
EM_JS(int, uiw_command_key_plays_ctrl, (), { return UiWebView.commandKeyPlaysCtrl() ? 1 : 0; });
EM_JS(int, uiw_create_form, (void* cookie), { return UiWebView.createForm(cookie); });
EM_JS(int, uiw_create_button, (void* cookie, int parent), {
    return UiWebView.createButton(cookie, parent);
});
EM_JS(int, uiw_create_memo, (void* cookie, void* mirror, int parent), {
    return UiWebView.createMemo(cookie, mirror, parent);
});
EM_JS(void, uiw_destroy, (int id), { UiWebView.destroy(id); });
EM_JS(void, uiw_realize, (int id), { UiWebView.realize(id); });
EM_JS(void, uiw_set_bounds, (int id, int left, int top, int width, int height), {
    UiWebView.setBounds(id, left, top, width, height);
});
EM_JS(void, uiw_set_font, (int id, const char16_t* face, int faceLength, int anyFixed,
                           int pixels, int style, const char* color), {
    UiWebView.setFont(id, UiWebView.text(face, faceLength), anyFixed !== 0, pixels, style,
                            UTF8ToString(color));
});
EM_JS(void, uiw_set_name, (int id, const char16_t* name, int length), {
    UiWebView.setName(id, UiWebView.text(name, length));
});
// `underlined`: where the underlined character starts (a button's), -1 for none.
EM_JS(void, uiw_set_caption, (int id, const char16_t* caption, int length, int underlined), {
    UiWebView.setCaption(id, UiWebView.text(caption, length), underlined);
});
EM_JS(void, uiw_set_color, (int id, const char* css), {
    UiWebView.setColor(id, UTF8ToString(css));
});
EM_JS(void, uiw_set_client_size, (int id, int width, int height), {
    UiWebView.setClientSize(id, width, height);
});
EM_JS(void, uiw_set_main, (int id), { UiWebView.setMain(id); });
EM_JS(void, uiw_set_tab_sequence, (int id, const int* ids, int count), {
    UiWebView.setTabSequence(id, Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});
EM_JS(int, uiw_outer_width, (int id), { return UiWebView.outerSize(id)[0]; });
EM_JS(int, uiw_outer_height, (int id), { return UiWebView.outerSize(id)[1]; });
EM_JS(void, uiw_move, (int id, int x, int y), { UiWebView.move(id, x, y); });
EM_JS(void, uiw_show, (int id, int maximized), { UiWebView.show(id, maximized !== 0); });
EM_JS(int, uiw_visible, (int id), { return UiWebView.visible(id) ? 1 : 0; });
EM_JS(void, uiw_focus, (int id), { UiWebView.focus(id); });
EM_JS(int, uiw_focused, (int id), { return UiWebView.focused(id) ? 1 : 0; });
EM_JS(void, uiw_memo_set_text, (int id, const char16_t* text, int length), {
    UiWebView.memoSetText(id, UiWebView.text(text, length));
});
EM_JS(void, uiw_memo_append, (int id, const char16_t* text, int length), {
    UiWebView.memoAppend(id, UiWebView.text(text, length));
});
EM_JS(int, uiw_memo_replace, (int id, double from, double length, const char16_t* text,
                              int textLength), {
    return UiWebView.memoReplace(id, from, length, UiWebView.text(text, textLength));
});
EM_JS(void, uiw_memo_set_caret, (int id, double at), { UiWebView.memoSetCaret(id, at); });
EM_JS(void, uiw_memo_set_style, (int id, int wordWrap, int horizontal, int vertical), {
    UiWebView.memoSetStyle(id, wordWrap !== 0, horizontal !== 0, vertical !== 0);
});
EM_JS(int, uiw_zero_height, (const char16_t* face, int faceLength, int anyFixed, int pixels), {
    return UiWebView.zeroHeight(UiWebView.text(face, faceLength), anyFixed !== 0, pixels);
});
EM_JS(int, uiw_match_font, (const char16_t* face, int faceLength, int anyFixed,
                            const char16_t* probe, int probeLength, int pixels,
                            const char16_t* sample, int sampleLength, double* advances), {
    return UiWebView.matchFont(UiWebView.text(face, faceLength), anyFixed !== 0,
                                     UiWebView.text(probe, probeLength), pixels,
                                     UiWebView.text(sample, sampleLength), advances);
});
EM_JS(int, uiw_viewport_width, (), { return UiWebView.viewport()[0]; });
EM_JS(int, uiw_viewport_height, (), { return UiWebView.viewport()[1]; });
// The page's path: its length, the first `capacity` units of it into `buffer`.
EM_JS(int, uiw_page_path, (char16_t* buffer, int capacity), {
    const path = UiWebView.pagePath();
    const n = Math.min(path.length, capacity);
    for (let i = 0; i < n; ++i) HEAPU16[(buffer >> 1) + i] = path.charCodeAt(i);
    return path.length;
});
EM_JS(void, uiw_activate, (int id), { UiWebView.activate(id); });
EM_JS(void, uiw_message_box, (int owner, const char16_t* title, int titleLength,
                              const char16_t* message, int messageLength,
                              const char16_t* button, int buttonLength,
                              const char16_t* icon, int iconLength), {
    UiWebView.messageBox(owner, UiWebView.text(title, titleLength),
                         UiWebView.text(message, messageLength),
                         {button: UiWebView.text(button, buttonLength),
                          icon: UiWebView.text(icon, iconLength)});
});
EM_JS(void, uiw_beep, (), { UiWebView.beep(); });
EM_JS(void, uiw_started, (), { UiWebView.started(); });
// clang-format on

namespace ui::web {
namespace {

int Count(std::size_t size) {
    return static_cast<int>(size);
}

// The font as the browser realises it: the face the core chose, the size in CSS pixels.
struct CssFont {
    FontRequest Face;
    int Pixels = 0;
};

const char* CssColor(TColor color, std::string& storage) {
    constexpr SystemColorTable<const char*> kCss{"Canvas", "CanvasText", "ButtonFace"};
    if (const std::optional<const char*> css = SystemValue(color, kCss)) return *css;
    const TRgb rgb = RgbOf(color);
    storage = "rgb(" + std::to_string(rgb.Red) + "," + std::to_string(rgb.Green) + "," +
              std::to_string(rgb.Blue) + ")";
    return storage.c_str();
}

}  // namespace

FontMatch MatchFont(const FontRequest& request) {
    // A sample of the script a character set asks for; none for the default set.
    const std::u16string_view sample = request.Charset == TFontCharset::ShiftJis ? u"あア漢" : u"";
    FontMatch match;
    match.Advances.resize(kPitchProbe.size());
    const int found = uiw_match_font(request.Face.data(), Count(request.Face.size()),
                                     request.AnyFixedPitch ? 1 : 0, kPitchProbe.data(),
                                     Count(kPitchProbe.size()), kPitchProbePixels, sample.data(),
                                     Count(sample.size()), match.Advances.data());
    const bool present = (found & 1) != 0;
    match.Face = request.AnyFixedPitch ? u"monospace" : present ? request.Face : u"sans-serif";
    match.CoversCharset = request.Charset != TFontCharset::Default && (found & 2) != 0;
    return match;
}

namespace {

class WebFontMatcher final : public FontMatcher {
public:
    FontMatch Match(const FontRequest& request) override { return MatchFont(request); }
};

// The page's own proportional face (view/measure.js), loaded before the program starts.
constexpr std::u16string_view kPageFace = u"ui-sans";

CssFont CssFontOf(const TFont& font) {
    WebFontMatcher matcher;
    CssFont css{ChooseFont(font, matcher), std::abs(font.Height)};  // pixels, by the core
    // The page draws every proportional face with its own, the same on every machine and in
    // every browser, as a system with one sans-serif face would.
    if (!IsFixedPitchFace(font.Name)) {
        css.Face.Face = std::u16string(kPageFace);
    }
    return css;
}

void ApplyFont(int id, const TFont& font) {
    const CssFont css = CssFontOf(font);
    std::string storage;
    uiw_set_font(id, css.Face.Face.data(), Count(css.Face.Face.size()),
                 css.Face.AnyFixedPitch ? 1 : 0, css.Pixels, font.Style,
                 CssColor(font.Color, storage));
}

// One element of the page, removed with its owner.
class Element {
public:
    explicit Element(int id) noexcept : m_id(id) {}
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    ~Element() { uiw_destroy(m_id); }
    int Id() const noexcept { return m_id; }

private:
    int m_id;
};

template <class Interface>
class WebControl : public Interface {
public:
    explicit WebControl(int id) : m_element(id) {}
    void SetBounds(const TRect& bounds) override {
        uiw_set_bounds(Id(), bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    void SetFont(const TFont& font) override { ApplyFont(Id(), font); }
    void SetFocus() override { uiw_focus(Id()); }
    bool Focused() const override { return uiw_focused(Id()) != 0; }
    void SetNames(const ControlNames& names) override {
        uiw_set_name(Id(), names.Accessible.data(), Count(names.Accessible.size()));
    }
    void Realize() override { uiw_realize(Id()); }
    int Id() const noexcept { return m_element.Id(); }

private:
    Element m_element;
};

class WebButton final : public WebControl<ButtonImpl> {
public:
    WebButton(TButton& button, int parent) : WebControl(uiw_create_button(&button, parent)) {}
    void SetCaption(const ShownCaption& caption) override {
        const bool underlined = caption.Underlined < caption.Text.size();
        uiw_set_caption(Id(), caption.Text.data(), Count(caption.Text.size()),
                        underlined ? Count(caption.Underlined) : -1);
    }
};

// The text view's text as the program's memory holds it (every break one LF), kept current by
// the page, which reports every change the view takes as it takes it, the user's and the
// program's own (uiweb_memo_edit): the core's lookups read the text here, with no copy out of
// the page.
class Mirror {
public:
    /// Room for a piece of `units` UTF-16 units that the page writes as UTF-8 (3 bytes a unit)
    /// or as UTF-16.
    char16_t* Piece(std::size_t units) {
        m_piece.resize(units * 3 / 2 + 1);
        return m_piece.data();
    }

    /// `removed` units from `at` became the piece: `units` UTF-16 units, as UTF-8 of `bytes`
    /// bytes or, where `bytes` is negative, as UTF-16. The view now holds `breaks` breaks.
    void Edit(std::size_t at, std::size_t removed, std::size_t units, std::ptrdiff_t bytes,
              std::size_t breaks) {
        if (at > m_text.size() || removed > m_text.size() - at) {
            throw std::out_of_range("text view: a change of " + std::to_string(removed) +
                                    " characters at " + std::to_string(at) +
                                    " lies outside its text of " + std::to_string(m_text.size()));
        }
        std::u16string_view inserted;
        if (bytes < 0) {
            inserted = std::u16string_view(m_piece.data(), std::min(units, m_piece.size()));
        } else {
            const std::string_view utf8(
                reinterpret_cast<const char*>(m_piece.data()),
                std::min(static_cast<std::size_t>(bytes), m_piece.size() * sizeof(char16_t)));
            // The decoder asks room for a unit per byte.
            if (m_units.size() < utf8.size()) m_units.resize(utf8.size());
            inserted = std::u16string_view(m_units.data(),
                                           Utf8ToUtf16(utf8, m_units.data(), OnMalformed::Replace));
        }
        m_text.replace(at, removed, inserted);
        m_breaks = breaks;
    }

    std::u16string_view Text() const noexcept { return m_text; }
    std::size_t Breaks() const noexcept { return m_breaks; }

private:
    std::u16string m_text;
    std::size_t m_breaks = 0;
    std::vector<char16_t> m_piece;  // as the page wrote it: bytes or units
    std::u16string m_units;
};

class WebMemo final : public WebControl<MemoImpl> {
public:
    WebMemo(TMemo& memo, int parent) : WebMemo(memo, parent, std::make_unique<Mirror>()) {}

    LineBreakStorage Storage() const noexcept override { return LineBreakStorage::Lf; }
    std::size_t TextLength() const override { return m_mirror->Text().size(); }
    std::size_t BreakCount() const override { return m_mirror->Breaks(); }
    void ReadText(const TextReader& read) const override {
        // In pieces, views of the mirror: the browser moves a long scan's code to its optimised
        // tier only when the code is entered again, so a first lookup in one piece would run
        // wholly in the unoptimised one.
        constexpr std::size_t kPiece = 1 << 15;
        std::u16string_view text = m_mirror->Text();
        while (!text.empty()) {
            const std::u16string_view piece = text.substr(0, kPiece);
            if (!read(piece)) return;
            text.remove_prefix(piece.size());
        }
    }
    std::u16string TextEnd(std::size_t count) const override {
        const std::u16string_view text = m_mirror->Text();
        return std::u16string(text.substr(text.size() - std::min(count, text.size())));
    }
    // The view reports each of these back as it takes it (uiweb_memo_edit), as it would anything
    // else: the mirror is what the view holds, not what was asked of it.
    void SetText(std::u16string_view text) override {
        uiw_memo_set_text(Id(), text.data(), Count(text.size()));
    }
    void AppendText(std::u16string_view text) override {
        uiw_memo_append(Id(), text.data(), Count(text.size()));
    }
    AnswerStep ReplaceRange(std::size_t begin, std::size_t length,
                            std::u16string_view text) override {
        const int joined =
            uiw_memo_replace(Id(), static_cast<double>(begin), static_cast<double>(length),
                             text.data(), Count(text.size()));
        return joined != 0 ? AnswerStep::Joined : AnswerStep::Separate;
    }
    void SetCaret(std::size_t position) override {
        uiw_memo_set_caret(Id(), static_cast<double>(position));
    }
    void SetStyle(const MemoStyle& style) override {
        uiw_memo_set_style(Id(), style.WordWrap ? 1 : 0, style.HorizontalScrollBar ? 1 : 0,
                           style.VerticalScrollBar ? 1 : 0);
    }

private:
    // The mirror exists before the view that reports to it.
    WebMemo(TMemo& memo, int parent, std::unique_ptr<Mirror> mirror)
        : WebControl(uiw_create_memo(&memo, mirror.get(), parent)), m_mirror(std::move(mirror)) {}

    std::unique_ptr<Mirror> m_mirror;
};

class WebForm final : public FormImpl {
public:
    explicit WebForm(TForm& form) : m_element(uiw_create_form(&form)) {}

    void SetFont(const TFont& font) override { ApplyFont(Id(), font); }
    void SetNames(const ControlNames& /*names*/) override {}  // read out by its caption
    void Realize() override { uiw_realize(Id()); }

    void SetCaption(std::u16string_view caption) override {
        uiw_set_caption(Id(), caption.data(), Count(caption.size()), -1);
    }
    void SetColor(TColor color) override {
        std::string storage;
        uiw_set_color(Id(), CssColor(color, storage));
    }
    void SetClientSize(int width, int height) override {
        // The element takes any size it is given: the core's own is the one reported.
        uiw_set_client_size(Id(), width, height);
    }
    int MeasureZeroHeight(const TFont& font) override {
        const CssFont css = CssFontOf(font);
        return uiw_zero_height(css.Face.Face.data(), Count(css.Face.Face.size()),
                               css.Face.AnyFixedPitch ? 1 : 0, css.Pixels);
    }
    // The line box of "0" is the line's height.
    int MeasureCellHeight(const TFont& font) override { return MeasureZeroHeight(font); }
    void SetTabSequence(std::span<ControlImpl* const> sequence) override {
        std::vector<int> ids;
        for (ControlImpl* control : sequence) {
            if (const auto* button = dynamic_cast<const WebButton*>(control)) {
                ids.push_back(button->Id());
            } else if (const auto* memo = dynamic_cast<const WebMemo*>(control)) {
                ids.push_back(memo->Id());
            }
        }
        uiw_set_tab_sequence(Id(), ids.data(), Count(ids.size()));
    }
    bool CanShow() const noexcept override { return true; }
    void SetMain(bool /*onTaskBar*/) override { uiw_set_main(Id()); }
    TSize OuterSize() const override { return {uiw_outer_width(Id()), uiw_outer_height(Id())}; }
    void Move(TPoint position) override { uiw_move(Id(), position.X, position.Y); }
    void Show(ShowState state) override { uiw_show(Id(), state == ShowState::Maximized ? 1 : 0); }
    bool Visible() const noexcept override { return uiw_visible(Id()) != 0; }
    // A page sits among the browser's own stops (its address bar, its tabs) and the page's other
    // elements: Tab leaves the window past its ends.
    bool HasNeighbours() const noexcept override { return true; }
    void Activate() override { uiw_activate(Id()); }

    int Id() const noexcept { return m_element.Id(); }

private:
    Element m_element;
};

int IdOf(const FormImpl& parent) {
    return static_cast<const WebForm&>(parent).Id();
}

class WebBackend final : public Backend {
public:
    // Connected at once: a program may make controls without TApplication::Initialize.
    WebBackend() : m_commandPlaysCtrl(uiw_command_key_plays_ctrl() != 0) { uiw_connect(); }
    void Initialize() override {}
    std::unique_ptr<FormImpl> CreateForm(TForm& form) override {
        return std::make_unique<WebForm>(form);
    }
    std::unique_ptr<ButtonImpl> CreateButton(TButton& button, FormImpl& parent) override {
        return std::make_unique<WebButton>(button, IdOf(parent));
    }
    std::unique_ptr<MemoImpl> CreateMemo(TMemo& memo, FormImpl& parent) override {
        return std::make_unique<WebMemo>(memo, IdOf(parent));
    }

    // The browser does not tell: CSS pixels, which it scales by zoom and screen itself.
    int LogicalDpi() override { return 0; }
    std::optional<ScreenArea> PrimaryScreen() override {
        return ScreenArea{uiw_viewport_width(), uiw_viewport_height(), 0, 0};
    }
    ShowRequest StartupShowRequest() override { return ShowRequest::None; }
    std::u16string ExecutablePath() override {
        std::u16string path(256, u'\0');
        int length = uiw_page_path(path.data(), Count(path.size()));
        if (length > Count(path.size())) {
            path.resize(static_cast<std::size_t>(length));
            length = uiw_page_path(path.data(), length);
        }
        path.resize(static_cast<std::size_t>(std::max(length, 0)));
        return path;
    }
    // The page tells it once from the browser's platform (uiweb_command_key_plays_ctrl).
    bool CommandKeyPlaysCtrl() const noexcept override { return m_commandPlaysCtrl; }

    LoopEnd RunLoop(TForm& /*mainForm*/) override {
        uiw_started();  // the browser delivers the events from here on
        return LoopEnd::Continues;
    }
    // The page's loop is the browser's: it goes on while the page is open.
    void EndLoop() override {}
    // The page's dialog cannot hold the program's thread: it reports its closing
    // (uiweb_box_closed). A dialog of the page is modal to all of it, owner or not.
    BoxEnd ShowMessageBox(FormImpl* owner, BoxModality /*modality*/, std::u16string_view title,
                          std::u16string_view message) override {
        const MessageBoxWords words = BoxWords();
        uiw_message_box(owner != nullptr ? IdOf(*owner) : 0, title.data(), Count(title.size()),
                        message.data(), Count(message.size()), words.Button.data(),
                        Count(words.Button.size()), words.Icon.data(), Count(words.Icon.size()));
        return BoxEnd::Open;
    }
    void Beep() noexcept override { uiw_beep(); }

private:
    bool m_commandPlaysCtrl;  // the browser runs on a platform whose command key plays Ctrl's
};

}  // namespace
}  // namespace ui::web

namespace ui {

Backend& CurrentBackend() {
    static web::WebBackend backend;
    return backend;
}

}  // namespace ui

// ---- the core's entry points, called by the page for DOM events (view/page.js)

namespace {

// A change the user made to a text box goes to the core as a copy of the mirror's units: the
// core's answer (ReplaceRange) changes the mirror while the core holds the text.
std::u16string& ChangedText() {
    static std::u16string text;
    return text;
}

ui::web::Mirror& MirrorOf(void* mirror) {
    return *static_cast<ui::web::Mirror*>(mirror);
}

}  // namespace

extern "C" {

/// A key pressed in `control`: `key` a ui::Key, `modifiers` ui::KeyModifier bits (kMeta for the
/// command key), `character` what the key types without Shift (for mnemonics; 0: none). Answers
/// a ui::KeyAnswer: for Press the page's button shows itself down and reports its click
/// (uiweb_clicked) on the key's release.
EMSCRIPTEN_KEEPALIVE int uiweb_key(ui::TControl* control, int key, int modifiers, int character) {
    // A code the program does not know (a newer page's) is some other key.
    const bool known = key >= 0 && key <= static_cast<int>(ui::Key::Down);
    const ui::KeyAnswer answer = ui::KeyPressed(
        *control, known ? static_cast<ui::Key>(key) : ui::Key::Other,
        static_cast<ui::KeyModifiers>(modifiers), static_cast<char32_t>(std::max(character, 0)));
    return static_cast<int>(answer);
}

EMSCRIPTEN_KEEPALIVE void uiweb_clicked(ui::TButton* button) {
    ui::ButtonActivated(*button);
}

/// Room in a text view's mirror for a piece of `units` units of a change (see uiweb_memo_edit).
EMSCRIPTEN_KEEPALIVE char16_t* uiweb_memo_piece(void* mirror, int units) {
    return MirrorOf(mirror).Piece(static_cast<std::size_t>(std::max(units, 0)));
}

/// The text view whose mirror this is took a change: `removed` units from `at` are now the
/// piece written (`units` units as UTF-8 of `bytes` bytes, or as UTF-16 where `bytes` is
/// negative); it holds `breaks` line breaks now.
EMSCRIPTEN_KEEPALIVE void uiweb_memo_edit(void* mirror, double at, double removed, int units,
                                          int bytes, double breaks) {
    MirrorOf(mirror).Edit(static_cast<std::size_t>(at), static_cast<std::size_t>(removed),
                          static_cast<std::size_t>(std::max(units, 0)), bytes,
                          static_cast<std::size_t>(breaks));
}

/// The user changed the text of `memo`: the `length` units from `begin` of its text (as the
/// mirror holds it) stand where the change put text (see ui::TextChanged); the core's answer
/// comes back through memoReplace.
EMSCRIPTEN_KEEPALIVE void uiweb_text_changed(ui::TMemo* memo, void* mirror, double begin,
                                             int length) {
    const std::u16string_view text = MirrorOf(mirror).Text();
    const std::size_t from = std::min(static_cast<std::size_t>(begin), text.size());
    ChangedText().assign(text.substr(from, static_cast<std::size_t>(std::max(length, 0))));
    ui::TextChanged(*memo, from, ChangedText());
}

/// Room for a piece of `units` units of text about to be pasted or dropped into a text view.
EMSCRIPTEN_KEEPALIVE char16_t* uiweb_put_in_room(int units) {
    ChangedText().resize(static_cast<std::size_t>(std::max(units, 0)));
    return ChangedText().data();
}

/// The piece written into the room, as `memo` takes it (ui::TextToPutIn): its length; its units
/// are then at uiweb_put_in_text().
EMSCRIPTEN_KEEPALIVE int uiweb_put_in(ui::TMemo* memo) {
    ChangedText() = ui::TextToPutIn(*memo, ChangedText());
    return static_cast<int>(ChangedText().size());
}

EMSCRIPTEN_KEEPALIVE const char16_t* uiweb_put_in_text() {
    return ChangedText().data();
}

/// The page is going away (closed, reloaded, left): a close request for `form`.
EMSCRIPTEN_KEEPALIVE int uiweb_close_requested(ui::TForm* form) {
    return ui::CloseRequested(*form) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void uiweb_focused(ui::TControl* control) {
    ui::FocusEntered(*control);
}

EMSCRIPTEN_KEEPALIVE void uiweb_activated(ui::TForm* form) {
    ui::FormActivated(*form);
}

EMSCRIPTEN_KEEPALIVE void uiweb_resized(ui::TForm* form, int width, int height) {
    ui::ClientResized(*form, width, height);
}

/// The user closed the message box shown last (OK, Enter, Escape).
EMSCRIPTEN_KEEPALIVE void uiweb_box_closed() {
    ui::MessageBoxClosed();
}

}  // extern "C"
