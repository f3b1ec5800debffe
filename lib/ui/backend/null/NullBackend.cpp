// NullBackend.cpp: the headless backend: controls keep their state in memory, Run returns at
// once, message boxes are recorded, resources come from ui_embed_resources.
//
// What a backend implements (the list a new backend's author works through):
// - controls: bounds, font (as chosen by the core), caption, focus; the tab sequence the core
//   decides (here: recorded; the first control gets the focus when shown); Realize, when a
//   native control is made (here: counted, with the changes that would follow it)
// - text box: the text primitives of MemoImpl (here: a string); the line list is the core's
// - show request and first placement: none here (no screen)
// - button presses, resizes and the run hook delivered through DeliverEvent (the exception
//   barrier), as an event loop would
// - logical dpi and the height of "0" (settable rules), resources (the core's registry),
//   the executable name, the error box (recorded)
#include "ui/NullBackend.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Backend.h"
#include "Events.h"
#include "ui/Layout.h"
#include "ui/Resources.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace ui::null {

namespace {

constexpr int kDefaultDpi = 96;
constexpr std::u16string_view kDefaultExecutable = u"Application.exe";

struct Settings {
    int Dpi = kDefaultDpi;
    ZeroHeightRule ZeroHeight;
    std::u16string Executable{kDefaultExecutable};
    std::vector<ShownError> Errors;
    RunRecord Run;
    std::function<void(TForm&)> RunHook;
};

Settings& State() {
    static Settings settings;
    return settings;
}

// The one control that has the focus, as a window system keeps it. Plain pointer: it outlives
// every control, whatever the order of destruction at exit.
const void* g_focused = nullptr;

// What every native object holds; Native() reads it back.
class NativeState {
public:
    virtual ~NativeState() = default;
    NativeControl Control;
};

template <class Interface>
class NullControl : public Interface, public NativeState {
public:
    ~NullControl() override {
        if (g_focused == Identity()) {
            g_focused = nullptr;
        }
    }
    void SetBounds(const TRect& bounds) override {
        Control.Bounds = bounds;
        Changed();
    }
    void SetFont(const TFont& font) override {
        Control.Font = font;
        Changed();
    }
    void SetTabOrder(int order) override { Control.TabOrder = order; }
    void SetFocus() override { g_focused = Identity(); }
    bool Focused() const override { return g_focused == Identity(); }
    void Realize() override { ++Control.Realizations; }

protected:
    // Counts what a native control made already would have to redo.
    void Changed() {
        if (Control.Realizations > 0) ++Control.ChangesAfterMade;
    }

private:
    const void* Identity() const { return static_cast<const NativeState*>(this); }
};

class NullButton final : public NullControl<ButtonImpl> {
public:
    void SetCaption(std::u16string_view caption) override {
        Control.Caption = caption;
        Changed();
    }
};

class NullMemo final : public NullControl<MemoImpl> {
public:
    NullMemo() = default;

    std::size_t TextLength() const override { return m_text.size(); }
    void ReadText(const TextReader& read) const override {
        if (!m_text.empty()) read(m_text);
    }
    std::u16string TextEnd(std::size_t count) const override {
        return m_text.substr(m_text.size() - std::min(count, m_text.size()));
    }
    void SetText(std::u16string_view text) override { m_text = text; }
    void AppendText(std::u16string_view text) override { m_text += text; }
    void SetScrollBars(TScrollStyle scrollBars) override {
        Control.ScrollBars = scrollBars;
        Changed();
    }
    void SetWordWrap(bool wordWrap) override {
        Control.WordWrap = wordWrap;
        Changed();
    }

private:
    std::u16string m_text;
};

class NullForm final : public NullControl<FormImpl> {
public:
    explicit NullForm(TForm& form) : m_form(form) {}

    void SetCaption(std::u16string_view caption) override { Window.Caption = caption; }
    void SetColor(TColor color) override { Window.Color = color; }
    void SetFont(const TFont& font) override {
        NullControl::SetFont(font);
        Window.Font = font;
    }
    void SetClientSize(int width, int height) override {
        const bool changed = width != Window.ClientWidth || height != Window.ClientHeight;
        Window.ClientWidth = width;
        Window.ClientHeight = height;
        if (changed) {
            m_form.ClientResized(width, height);  // as a window reports its new size
        }
    }
    int ZeroHeight(const TFont& font) override {
        const ZeroHeightRule& rule = State().ZeroHeight;
        return rule ? rule(font) : DefaultZeroHeight(font);
    }
    void SetTabSequence(std::span<ControlImpl* const> /*sequence*/) override {
        // Tab is never pressed here; the first in the sequence gets the focus in Run.
    }

    NativeForm Window;

private:
    TForm& m_form;
};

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
        return std::make_unique<NullMemo>();
    }

    int LogicalDpi() override { return State().Dpi; }

    std::string LoadResource(std::u16string_view name) override {
        const std::optional<std::string_view> found = FindResource(name);
        if (!found) {
            throw std::runtime_error("resource '" + Utf16ToUtf8(name, OnMalformed::Replace) +
                                     "' not found");
        }
        return std::string(*found);
    }

    std::u16string ExecutableName() override { return State().Executable; }

    void Run(TForm& mainForm, bool mainFormOnTaskBar) override {
        RunRecord& record = State().Run;
        ++record.Count;
        record.MainFormOnTaskBar = mainFormOnTaskBar;
        record.MainFormName = mainForm.Name();
        record.FocusedControl.clear();
        if (TControl* first = mainForm.FirstInTabOrder()) {
            first->SetFocus();
        }
        for (const auto& control : mainForm.Controls()) {
            if (control->Focused()) {
                record.FocusedControl = control->Name();
            }
        }
        if (const auto hook = State().RunHook) {
            DeliverEvent(mainForm.Application(), [&] { hook(mainForm); });
        }
    }

    void ShowError(std::u16string_view title, std::u16string_view message) noexcept override {
        try {
            State().Errors.push_back({std::u16string(title), std::u16string(message)});
        } catch (...) {
            // Recording is best effort, as a message box that cannot be shown.
        }
    }
};

const NativeState& StateOf(const ControlImpl& impl) {
    const auto* state = dynamic_cast<const NativeState*>(&impl);
    if (state == nullptr) {
        throw std::logic_error("ui::null::Native: not a control of the headless backend");
    }
    return *state;
}

}  // namespace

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

void SetExecutableName(std::u16string_view name) {
    State().Executable = name;
}

const std::vector<ShownError>& ShownErrors() {
    return State().Errors;
}

const RunRecord& LastRun() {
    return State().Run;
}

void SetRunHook(std::function<void(TForm&)> hook) {
    State().RunHook = std::move(hook);
}

void Reset() {
    State() = Settings{};
}

void RegisterResource(std::u16string_view name, std::string_view bytes) {
    ui::RegisterResource(name, bytes);
}

void Press(TButton& button) {
    DeliverEvent(button.Parent().Application(), [&] { button.Click(); });
}

void Resize(TForm& form, int width, int height) {
    DeliverEvent(form.Application(), [&] {
        // The window takes the size, then tells the form.
        auto& window = dynamic_cast<NullForm&>(form.Impl());
        window.Window.ClientWidth = width;
        window.Window.ClientHeight = height;
        form.ClientResized(width, height);
    });
}

NativeControl Native(const TControl& control) {
    NativeControl native = StateOf(control.Impl()).Control;
    native.HasFocus = control.Focused();
    return native;
}

NativeForm Native(const TForm& form) {
    const auto* window = dynamic_cast<const NullForm*>(&form.Impl());
    if (window == nullptr) {
        throw std::logic_error("ui::null::Native: not a form of the headless backend");
    }
    return window->Window;
}

}  // namespace ui::null

namespace ui {

Backend& CurrentBackend() {
    static null::NullBackend backend;
    return backend;
}

}  // namespace ui
