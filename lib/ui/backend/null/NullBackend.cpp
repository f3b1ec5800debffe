// NullBackend.cpp: the headless backend: controls keep their state in memory, the event loop
// returns at once, message boxes are recorded, resources come from ui_embed_resources.
//
// What a backend implements (the list a new backend's author works through):
// - controls: bounds, font, caption, focus as the core sets them; Realize, when a native
//   control is made (here: counted, with the changes that would follow it)
// - text box: the text primitives of MemoImpl in its own storage (here: TextBox, a string);
//   the line list, line breaks and the style rule are the core's
// - form: caption, colour, client size (reported back through ClientResized), the height of
//   "0" (a settable rule), outer size (client + a settable frame), move, show in a state
// - raw events reported to the core (ui/backend/Input.h): keys, activations, resizes, focus, a
//   frame known after showing, here through the driver functions of NullBackend.h
// - screen, show request, logical dpi, resources (the core's registry), the executable's path,
//   the message box (recorded; closed at once, or left open until the driver closes it and
//   reports it) and the error sound (counted); the active window (a flag)
#include "ui/NullBackend.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "ui/Layout.h"
#include "ui/Resources.h"
#include "ui/Strings.h"
#include "ui/backend/FontMatch.h"

namespace ui::null {

namespace {

constexpr int kDefaultDpi = 96;
constexpr std::u16string_view kDefaultExecutable = u"Application.exe";
constexpr ScreenArea kDefaultScreen{1024, 768, 0, 0};

struct Settings {
    int Dpi = kDefaultDpi;
    ZeroHeightRule ZeroHeight;
    std::u16string Executable{kDefaultExecutable};
    std::optional<ScreenArea> Screen = kDefaultScreen;
    TSize Frame;
    ShowRequest Request = ShowRequest::None;
    LoopEnd Loop = LoopEnd::Closed;
    bool NoNativeWindow = false;
    bool MessageBoxFails = false;
    BoxEnd Box = BoxEnd::Closed;
    bool CommandPlaysCtrl = false;
    LineBreakStorage MemoStorage = LineBreakStorage::CrLf;
    bool Neighbours = false;
    std::vector<ShownError> Errors;
    const FormImpl* LastOwner = nullptr;
    BoxModality LastModality = BoxModality::Program;
    int Beeps = 0;
    RunRecord Run;
    std::function<void(TForm&)> RunHook;
    FontMatcher* Fonts = nullptr;
};

Settings& State() {
    static Settings settings;
    return settings;
}

// The font a control really gets: the face the core chooses among the "platform's" faces.
TFont Realized(const TFont& font) {
    TFont got = font;
    if (FontMatcher* fonts = State().Fonts) got.Name = fonts->Match(ChooseFont(font, *fonts)).Face;
    return got;
}

// The one control that has the focus, as a window system keeps it. Plain pointer: it outlives
// every control, whatever the order of destruction at exit.
const void* g_focused = nullptr;

// What every native object records; Native() reads it back.
class NativeState {
public:
    virtual ~NativeState() {
        if (g_focused == this) g_focused = nullptr;
    }
    void Focus() noexcept { g_focused = this; }
    bool HasFocus() const noexcept { return g_focused == this; }
    void Note() {
        if (Control.Realizations > 0) ++Control.ChangesAfterMade;
    }
    NativeControl Control;
};

template <class Interface>
class NullControl : public Interface, public NativeState {
public:
    using Interface::Interface;
    void SetBounds(const TRect& bounds) override {
        Control.Bounds = bounds;
        Note();
    }
    void SetFont(const TFont& font) override {
        Control.Font = Realized(font);
        ++Control.FontsSet;
        Note();
    }
    void SetFocus() override { Focus(); }
    bool Focused() const override { return HasFocus(); }
    void SetNames(const ControlNames& names) override { Control.Names = names; }
    void Realize() override { ++Control.Realizations; }
};

class NullButton final : public NullControl<ButtonImpl> {
public:
    void SetCaption(const ShownCaption& caption) override {
        Control.Caption = caption;
        Note();
    }
};

// The in-memory text box, recorded as every control is.
class NullMemo final : public NullControl<TextBox> {
public:
    explicit NullMemo(TextBox::Options options) : NullControl(options) {}
    void SetStyle(const MemoStyle& style) override {
        TextBox::SetStyle(style);
        Control.Style = style;
        Note();
    }
};

class NullForm final : public FormImpl, public NativeState {
public:
    explicit NullForm(TForm& form) : m_form(form), m_canShow(!State().NoNativeWindow) {}

    void SetCaption(std::u16string_view caption) override { Window.Caption = caption; }
    void SetColor(TColor color) override { Window.Color = color; }
    void SetFont(const TFont& font) override {
        Control.Font = Realized(font);
        ++Control.FontsSet;
        Window.Font = Control.Font;
    }
    void SetNames(const ControlNames& names) override { Control.Names = names; }
    void Realize() override { ++Control.Realizations; }
    void SetClientSize(int width, int height) override { Take(width, height); }
    int MeasureZeroHeight(const TFont& font) override {
        const ZeroHeightRule& rule = State().ZeroHeight;
        return rule ? rule(font) : DefaultZeroHeight(font);
    }
    // A line is as high as its characters here.
    int MeasureCellHeight(const TFont& font) override { return -font.Height; }
    void SetTabSequence(std::span<ControlImpl* const> /*sequence*/) override {}
    bool CanShow() const noexcept override { return m_canShow; }
    void SetMain(bool onTaskBar) override {
        Window.Main = true;
        Window.OnTaskBar = onTaskBar;
    }
    TSize OuterSize() const override {
        return {Window.ClientWidth + State().Frame.Width,
                Window.ClientHeight + State().Frame.Height};
    }
    void Move(TPoint position) override { Window.Position = position; }
    void Show(ShowState state) override {
        Window.Shown = state;
        Window.Active = state != ShowState::MinimizedNoActivate;
        ++Window.Shows;
    }
    bool Visible() const noexcept override { return Window.Shown.has_value(); }
    bool HasNeighbours() const noexcept override { return State().Neighbours; }
    void Activate() override { Window.Active = true; }

    // The window takes a size, then tells the form, as a window reports its new size.
    void Take(int width, int height) {
        const bool changed = width != Window.ClientWidth || height != Window.ClientHeight;
        Window.ClientWidth = width;
        Window.ClientHeight = height;
        if (changed) ui::ClientResized(m_form, width, height);
    }
    void Hide() {
        Window.Shown.reset();
        Window.Active = false;
    }

    NativeForm Window;

private:
    TForm& m_form;
    bool m_canShow;
};

const NativeState& StateOf(const ControlImpl& impl) {
    const auto* state = dynamic_cast<const NativeState*>(&impl);
    if (state == nullptr) {
        throw std::logic_error("ui::null::Native: not a control of the headless backend");
    }
    return *state;
}

NullForm& WindowOf(const TForm& form) {
    auto* window = dynamic_cast<NullForm*>(&form.Impl());
    if (window == nullptr) {
        throw std::logic_error("ui::null: not a form of the headless backend");
    }
    return *window;
}

class NullBackend final : public Backend {
public:
    void Initialize() override {}
    std::unique_ptr<FormImpl> CreateForm(TForm& form) override {
        return std::make_unique<NullForm>(form);
    }
    std::unique_ptr<ButtonImpl> CreateButton(TButton&, FormImpl&) override {
        return std::make_unique<NullButton>();
    }
    std::unique_ptr<MemoImpl> CreateMemo(TMemo&, FormImpl&) override {
        return std::make_unique<NullMemo>(TextBox::Options{State().MemoStorage, 0});
    }

    int LogicalDpi() override { return State().Dpi; }
    std::optional<ScreenArea> PrimaryScreen() override { return State().Screen; }
    ShowRequest StartupShowRequest() override { return State().Request; }

    std::u16string ExecutablePath() override { return State().Executable; }
    bool CommandKeyPlaysCtrl() const noexcept override { return State().CommandPlaysCtrl; }

    LoopEnd RunLoop(TForm& mainForm) override {
        RunRecord& record = State().Run;
        ++record.Count;
        record.MainFormOnTaskBar = WindowOf(mainForm).Window.OnTaskBar;
        record.MainFormName = mainForm.Name();
        record.FocusedControl.clear();
        if (const TControl* focused = FocusedControl(mainForm)) {
            record.FocusedControl = focused->Name();
        }
        if (const auto hook = State().RunHook) {
            RunEvent(mainForm.Application(), [&] { hook(mainForm); });
        }
        if (State().Loop == LoopEnd::Closed) Close(mainForm);  // the user closes it
        return State().Loop;
    }
    void EndLoop() override { ++State().Run.EndLoops; }

    BoxEnd ShowMessageBox(FormImpl* owner, BoxModality modality, std::u16string_view title,
                          std::u16string_view message) override {
        if (State().MessageBoxFails) throw std::runtime_error("no message box");
        State().Errors.push_back({std::u16string(title), std::u16string(message)});
        State().LastOwner = owner;
        State().LastModality = modality;
        // The box takes the activation from its owner, and the focus with it.
        if (auto* window = dynamic_cast<NullForm*>(owner)) window->Window.Active = false;
        g_focused = nullptr;
        return State().Box;
    }

    void Beep() noexcept override { ++State().Beeps; }
};

}  // namespace

// ---- TextBox

std::size_t TextBox::BreakCount() const {
    if (m_options.Storage == LineBreakStorage::CrLf) return 0;
    // Held as LF either way; a paragraph control only reads it out as U+2029.
    return static_cast<std::size_t>(std::count(m_text.begin(), m_text.end(), u'\n'));
}

void TextBox::ReadText(const TextReader& read) const {
    ++Reads;
    const std::u16string_view text = m_text;
    std::u16string piece;
    const std::size_t size = m_options.PieceSize > 0 ? m_options.PieceSize : text.size();
    for (std::size_t at = 0; at < text.size(); at += size) {
        piece.assign(text.substr(at, size));
        if (m_options.Storage == LineBreakStorage::Paragraphs) {
            // Written as LF, read as the paragraph separator, as a paragraph control does.
            std::replace(piece.begin(), piece.end(), u'\n', u'\u2029');
        }
        if (!read(piece)) return;
    }
}

std::u16string TextBox::TextEnd(std::size_t count) const {
    std::u16string end = m_text.substr(m_text.size() - std::min(count, m_text.size()));
    if (m_options.Storage == LineBreakStorage::Paragraphs) {
        std::replace(end.begin(), end.end(), u'\n', u'\u2029');
    }
    return end;
}

void TextBox::SetText(std::u16string_view text) {
    ++Sets;
    m_text = text;
    m_caret = m_anchor = 0;
    m_undo.clear();  // a new text starts a new history, as native controls do
    m_redo.clear();
}

void TextBox::AppendText(std::u16string_view text) {
    ++Appends;
    if (OnAppend) OnAppend();
    if (LoseAppends) return;
    m_text += text;
    m_caret = m_anchor = m_text.size();  // no undo step: the steps, all before it, still fit
}

AnswerStep TextBox::ReplaceRange(std::size_t begin, std::size_t length, std::u16string_view text) {
    if (begin > m_text.size()) throw std::out_of_range("ui::null: replaced range past the text");
    length = std::min(length, m_text.size() - begin);
    const std::size_t end = begin + length;
    // An answer that touches what the user's last step put in joins that step: the step then
    // takes out the whole of what the answer leaves, and puts back what stood there before.
    std::optional<Step> joined;
    if (!m_undo.empty() && m_redo.empty()) {
        const Step& last = m_undo.back();
        const std::size_t lastEnd = last.Position + last.Length;
        if (begin <= lastEnd && end >= last.Position) {
            const std::size_t from = std::min(begin, last.Position);
            const std::size_t to = std::max(end, lastEnd);
            joined = Step{from, to - from - length + text.size(),
                          m_text.substr(from, last.Position - from) + last.Removed +
                              m_text.substr(lastEnd, to - lastEnd)};
        }
    }
    std::u16string put(text);
    if (m_options.Storage == LineBreakStorage::Paragraphs) {
        std::replace(put.begin(), put.end(), u'\u2029', u'\n');  // a new paragraph, held as LF
    }
    m_text.replace(begin, length, put);
    Replacements.push_back({begin, length, std::u16string(text)});
    // As a native control does: the caret keeps its place in the text around the range.
    const auto moved = [&](std::size_t at) {
        if (at >= end) return at - length + text.size();
        return at > begin ? begin + text.size() : at;
    };
    m_caret = moved(m_caret);
    m_anchor = moved(m_anchor);
    if (!joined) return AnswerStep::Separate;
    m_undo.back() = std::move(*joined);
    return AnswerStep::Joined;
}

void TextBox::SetStyle(const MemoStyle& style) {
    m_style = style;
}

void TextBox::SetBounds(const TRect& /*bounds*/) {}

void TextBox::SetFont(const TFont& /*font*/) {}

TextBox::Edit TextBox::UserInsert(std::u16string_view text) {
    const std::size_t at = std::min(m_caret, m_anchor);
    const std::size_t selected = std::max(m_caret, m_anchor) - at;
    m_undo.push_back({at, text.size(), m_text.substr(at, selected)});
    m_redo.clear();
    m_text.replace(at, selected, text);
    m_caret = m_anchor = at + text.size();
    return {at, text.size()};
}

namespace {

// The start of the line holding unit `at` (just after the LF before it).
std::size_t LineStart(std::u16string_view text, std::size_t at) {
    const std::size_t lf = at == 0 ? std::u16string_view::npos : text.rfind(u'\n', at - 1);
    return lf == std::u16string_view::npos ? 0 : lf + 1;
}

// Where the line holding unit `at` ends: at its break (the CR of a CR LF).
std::size_t LineEnd(std::u16string_view text, std::size_t at) {
    const std::size_t lf = text.find(u'\n', at);
    if (lf == std::u16string_view::npos) return text.size();
    return lf > 0 && text[lf - 1] == u'\r' ? lf - 1 : lf;
}

}  // namespace

void TextBox::UserMoveCaret(Key key) {
    const std::u16string_view text = m_text;
    const std::size_t start = LineStart(text, m_caret);
    const std::size_t column = m_caret - start;
    switch (key) {
        case Key::Left:
            if (m_caret > 0) {
                m_caret -= m_caret >= 2 && text.substr(m_caret - 2, 2) == u"\r\n" ? 2U : 1U;
            }
            break;
        case Key::Right:
            if (m_caret < text.size()) m_caret += text.substr(m_caret, 2) == u"\r\n" ? 2U : 1U;
            break;
        case Key::Up:
            if (start > 0) {
                const std::size_t above = LineStart(text, start - 1);
                m_caret = std::min(above + column, LineEnd(text, above));
            }
            break;
        case Key::Down:
            if (const std::size_t lf = text.find(u'\n', m_caret); lf != std::u16string_view::npos) {
                m_caret = std::min(lf + 1 + column, LineEnd(text, lf + 1));
            }
            break;
        default:
            break;
    }
    m_anchor = m_caret;
}

TextBox::Step TextBox::Revert(const Step& step) {
    Step back{step.Position, step.Removed.size(), m_text.substr(step.Position, step.Length)};
    m_text.replace(step.Position, step.Length, step.Removed);
    m_caret = m_anchor = step.Position + step.Removed.size();
    return back;
}

std::optional<TextBox::Edit> TextBox::UserUndo() {
    if (m_undo.empty()) return std::nullopt;
    m_redo.push_back(Revert(m_undo.back()));
    m_undo.pop_back();
    return Edit{m_redo.back().Position, m_redo.back().Length};
}

std::optional<TextBox::Edit> TextBox::UserRedo() {
    if (m_redo.empty()) return std::nullopt;
    m_undo.push_back(Revert(m_redo.back()));
    m_redo.pop_back();
    return Edit{m_undo.back().Position, m_undo.back().Length};
}

void TextBox::Select(std::size_t anchor, std::size_t caret) noexcept {
    m_anchor = std::min(anchor, m_text.size());
    m_caret = std::min(caret, m_text.size());
}

// ---- settings and records

void SetLogicalDpi(int dpi) {
    State().Dpi = dpi;
}

void SetZeroHeight(ZeroHeightRule rule) {
    State().ZeroHeight = std::move(rule);
}

int DefaultZeroHeight(const TFont& font) {
    constexpr int kReferenceHeight = -11;
    constexpr int kReferenceZero = 13;
    if (font.Height == 0) {
        return kReferenceZero;
    }
    // Negative heights are character heights, positive ones cell heights: both measure alike here.
    const int zero = ScaleValue(font.Height, kReferenceZero, kReferenceHeight);
    return zero < 0 ? ScaleValue(zero, -1, 1) : zero;
}

void SetFonts(FontMatcher* fonts) {
    State().Fonts = fonts;
}

void SetExecutableName(std::u16string_view path) {
    State().Executable = path;
}

void SetScreen(std::optional<ScreenArea> screen) {
    State().Screen = screen;
}

void SetFrame(TSize frame) {
    State().Frame = frame;
}

void SetStartupShowRequest(ShowRequest request) {
    State().Request = request;
}

void SetLoopEnd(LoopEnd end) {
    State().Loop = end;
}

void SetTextBoxStorage(LineBreakStorage storage) {
    State().MemoStorage = storage;
}

void SetNoNativeWindow(bool none) {
    State().NoNativeWindow = none;
}

void SetMessageBoxFails(bool fails) {
    State().MessageBoxFails = fails;
}

const std::vector<ShownError>& ShownErrors() {
    return State().Errors;
}

const FormImpl* LastErrorOwner() {
    return State().LastOwner;
}

BoxModality LastErrorModality() {
    return State().LastModality;
}

void SetBoxEnd(BoxEnd end) {
    State().Box = end;
}

void CloseBox() {
    MessageBoxClosed();
}

int Beeps() {
    return State().Beeps;
}

const RunRecord& LastRun() {
    return State().Run;
}

void SetRunHook(std::function<void(TForm&)> hook) {
    State().RunHook = std::move(hook);
}

void SetCommandKeyPlaysCtrl(bool plays) {
    State().CommandPlaysCtrl = plays;
}

void SetNeighbours(bool neighbours) {
    State().Neighbours = neighbours;
}

void Reset() {
    State() = Settings{};
}

void RegisterResource(std::u16string_view name, std::string_view bytes) {
    ui::RegisterResource(name, bytes);
}

// ---- the user

TControl* FocusedControl(const TForm& form) {
    for (const auto& control : form.Controls()) {
        if (StateOf(control->Impl()).HasFocus()) return control.get();
    }
    return nullptr;
}

void Press(TButton& button) {
    // A click focuses the button first, as the platforms do.
    dynamic_cast<NativeState&>(button.Impl()).Focus();
    FocusEntered(button);
    ButtonActivated(button);
}

void SendKey(TForm& form, Key key, KeyModifiers modifiers, char32_t character) {
    TControl* focused = FocusedControl(form);
    if (focused == nullptr) return;
    if (key == Key::Space) character = U' ';
    auto* memo = dynamic_cast<TMemo*>(focused);
    auto* button = dynamic_cast<TButton*>(focused);
    switch (KeyPressed(*focused, key, modifiers, character)) {
        case KeyAnswer::Consumed:
            return;
        case KeyAnswer::LineBreak:
            if (memo != nullptr) {
                TextBox& box = NativeTextBox(*memo);
                box.UserInsert(box.Storage() == LineBreakStorage::CrLf ? u"\r\n" : u"\n");
            }
            return;
        case KeyAnswer::Press:
            // Down and released at once: the button reports its activation.
            if (button != nullptr) ButtonActivated(*button);
            return;
        case KeyAnswer::Native:
            break;
    }
    // The text box's own: the key's character typed, unless a shortcut modifier is held. Alt is
    // none here, as in a Linux text box (Alt+b types "b"): a key the core leaves to the box with
    // Alt shows as typed.
    const bool shortcut = (modifiers & (kCtrl | kMeta)) != 0;
    if (memo != nullptr && modifiers == 0) NativeTextBox(*memo).UserMoveCaret(key);
    if (memo != nullptr && character != 0 && character < 0x10000 && !shortcut) {
        const char16_t unit = static_cast<char16_t>(character);
        Type(form, std::u16string_view(&unit, 1));
    }
}

namespace {

// Every change the user makes is reported, as the text that now stands where it was made; with a
// CR just before it and an LF just after it where the box stores CR LF.
void ReportEdit(TMemo& memo, std::optional<TextBox::Edit> edit) {
    if (!edit) return;
    const TextBox& box = NativeTextBox(memo);
    const std::u16string& text = box.NativeText();
    std::size_t begin = edit->Position;
    std::size_t end = begin + edit->Length;
    if (box.Storage() == LineBreakStorage::CrLf) {
        if (begin > 0 && text[begin - 1] == u'\r') --begin;
        if (end < text.size() && text[end] == u'\n') ++end;
    }
    TextChanged(memo, begin, std::u16string_view(text).substr(begin, end - begin));
}

TMemo* FocusedMemo(const TForm& form) {
    return dynamic_cast<TMemo*>(FocusedControl(form));
}

}  // namespace

void Type(TForm& form, std::u16string_view text) {
    if (TMemo* memo = FocusedMemo(form)) ReportEdit(*memo, NativeTextBox(*memo).UserInsert(text));
}

void Undo(TForm& form) {
    if (TMemo* memo = FocusedMemo(form)) ReportEdit(*memo, NativeTextBox(*memo).UserUndo());
}

void Redo(TForm& form) {
    if (TMemo* memo = FocusedMemo(form)) ReportEdit(*memo, NativeTextBox(*memo).UserRedo());
}

void Resize(TForm& form, int width, int height) {
    WindowOf(form).Take(width, height);
}

void FrameWindow(TForm& form, TSize frame) {
    State().Frame = frame;
    FrameKnown(form);
}

void Close(TForm& form) {
    if (CloseRequested(form)) WindowOf(form).Hide();
}

void Activate(TForm& form) {
    g_focused = nullptr;  // the focus was elsewhere
    WindowOf(form).Window.Active = true;
    FormActivated(form);
}

NativeControl Native(const TControl& control) {
    NativeControl native = StateOf(control.Impl()).Control;
    native.HasFocus = control.Focused();
    return native;
}

TextBox& NativeTextBox(const TMemo& memo) {
    auto* box = dynamic_cast<TextBox*>(&memo.Impl());
    if (box == nullptr) throw std::logic_error("ui::null: not a text box of the headless backend");
    return *box;
}

NativeForm Native(const TForm& form) {
    return WindowOf(form).Window;
}

}  // namespace ui::null

namespace ui {

Backend& CurrentBackend() {
    static null::NullBackend backend;
    return backend;
}

}  // namespace ui
