// NullDriver.cpp: the conformance driver of the headless backend: input reported to the core as
// a platform reports it (ui::null's driver functions), results read from its in-memory objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "Driver.h"
#include "ui/NullBackend.h"

namespace conformance {
namespace {

/// The headless "platform's" fonts: a few faces whose pitch and scripts are data, as a font
/// directory would list them. The program's text box asks for a Japanese gothic this world
/// lacks; a face asked for and missing comes out as the platform's default, proportional.
struct FakeFace {
    const char16_t* face;
    bool fixedPitch;
    bool japanese;
};

constexpr FakeFace kFakeFaces[] = {
    {u"DejaVu Sans", false, false},  // the default
    {u"Tahoma", false, false},
    {u"Courier New", true, false},
    {u"VL Gothic", true, true},
};

class FakeFonts final : public ui::FontMatcher {
public:
    ui::FontMatch Match(const ui::FontRequest& request) override {
        const FakeFace* got = &kFakeFaces[0];
        for (const FakeFace& face : kFakeFaces) {
            const bool named = !request.AnyFixedPitch && ui::SameFace(request.Face, face.face);
            const bool anyFixed = request.AnyFixedPitch && face.fixedPitch &&
                                  (face.japanese || request.Charset != ui::TFontCharset::ShiftJis);
            if (named || anyFixed) {
                got = &face;
                break;
            }
        }
        ui::FontMatch match;
        match.Face = got->face;
        // Fixed pitch: every probe character 8 pixels; else as a proportional face's vary.
        for (std::size_t i = 0; i < ui::kPitchProbe.size(); ++i) {
            match.Advances.push_back(got->fixedPitch ? 8.0 : 4.0 + static_cast<double>(i % 7));
        }
        match.CoversCharset = request.Charset != ui::TFontCharset::ShiftJis || got->japanese;
        return match;
    }
};

class NullDriver final : public Driver {
public:
    NullDriver() {
        ui::null::SetExecutableName(u"/opt/Probe Tools/CONFORMANCE-Null.bin");
        ui::null::SetFonts(&m_fonts);
    }
    ~NullDriver() override { ui::null::SetFonts(nullptr); }

    const char* Name() const override { return "Null"; }

    void Show(ui::TForm& form) override {
        form.ShowAsMain(true, ui::ShowState::Normal);
        m_form = &form;
    }
    void Settle() override {}

    void Focus(ui::TControl& control) override {
        // A click on the control: the platform focuses it and says so.
        control.Impl().SetFocus();
        ui::FocusEntered(control);
    }
    void Key(ui::Key key, ui::KeyModifiers modifiers) override {
        ui::null::SendKey(*m_form, key, modifiers);
    }
    void CharacterKey(char character, ui::KeyModifiers modifiers) override {
        ui::null::SendKey(*m_form, ui::Key::Other, modifiers, static_cast<char32_t>(character));
    }
    void Type(std::u16string_view text) override { ui::null::Type(*m_form, text); }
    void Undo() override { ui::null::Undo(*m_form); }
    void Click(ui::TButton& button) override { ui::null::Press(button); }
    void ResizeClient(ui::TForm& form, int width, int height) override {
        ui::null::Resize(form, width, height);
    }
    void LeaveAndReturn(ui::TForm& form) override { ui::null::Activate(form); }
    void MoveBy(ui::TForm& form, int dx, int dy) override {
        const ui::TPoint at = OuterPosition(form);
        form.Impl().Move({at.X + dx, at.Y + dy});
    }
    void Hide(ui::TForm& /*form*/) override {}
    void FrameAfterShowing(ui::TForm& form, ui::TSize frame) override {
        ui::null::FrameWindow(form, frame);
    }

    ui::TControl* Focused(ui::TForm& form) override { return ui::null::FocusedControl(form); }
    std::u16string Text(const ui::TMemo& memo) override {
        // The lines as the box holds them, at its own break, CR LF between them.
        const ui::null::TextBox& box = ui::null::NativeTextBox(memo);
        if (box.Storage() == ui::LineBreakStorage::CrLf) return box.NativeText();
        const char16_t own = box.Storage() == ui::LineBreakStorage::Lf ? u'\n' : u'\u2029';
        std::u16string text;
        for (const char16_t c : box.NativeText()) {
            if (c == own) {
                text += u"\r\n";
            } else {
                text += c;
            }
        }
        return text;
    }
    bool CaretAtEnd(const ui::TMemo& memo) override {
        const ui::null::TextBox& box = ui::null::NativeTextBox(memo);
        return box.Caret() == box.NativeText().size();
    }
    ui::MemoStyle Style(const ui::TMemo& memo) override {
        return ui::null::NativeTextBox(memo).Style();
    }
    ui::TRect Bounds(const ui::TControl& control) override {
        return ui::null::Native(control).Bounds;
    }
    ui::TSize ClientSize(const ui::TForm& form) override {
        const ui::null::NativeForm window = ui::null::Native(form);
        return {window.ClientWidth, window.ClientHeight};
    }
    ui::TPoint OuterPosition(const ui::TForm& form) override {
        return ui::null::Native(form).Position.value_or(ui::TPoint{});
    }
    std::vector<Box> TakeBoxes() override {
        std::vector<Box> boxes;
        const auto& shown = ui::null::ShownErrors();
        for (std::size_t i = m_boxesRead; i < shown.size(); ++i) {
            // Only the last box's owner is recorded; boxes are read after each event.
            const bool last = i + 1 == shown.size();
            boxes.push_back({shown[i].Title, shown[i].Message,
                             last && ui::null::LastErrorOwner() != nullptr,
                             last && ui::null::LastErrorModality() == ui::BoxModality::Program});
        }
        m_boxesRead = shown.size();
        return boxes;
    }
    ui::FontMatch MatchFont(const ui::FontRequest& request) override {
        return m_fonts.Match(request);
    }
    std::u16string FaceOf(const ui::TControl& control) override {
        return ui::null::Native(control).Font.Name;
    }
    int CharacterHeightOf(const ui::TControl& control) override {
        return -ui::null::Native(control).Font.Height;
    }
    ui::ShownCaption CaptionOf(const ui::TButton& button) override {
        return ui::null::Native(button).Caption;
    }
    void TellNoResolution(bool none) override { ui::null::SetLogicalDpi(none ? 0 : 96); }
    bool Active(const ui::TForm& form) override { return ui::null::Native(form).Active; }

    // No clipboard, input method or drag and drop here: each puts text in at the caret as the
    // user's change, as typing does.
    void Paste(std::u16string_view text) override { Type(text); }
    void CommitInput(std::u16string_view text) override { Type(text); }
    void Drop(ui::TMemo& /*memo*/, std::u16string_view text) override { Type(text); }

    // The box holds CR LF (the backend's default): its places are the text's own.
    void Select(ui::TMemo& memo, std::size_t anchor, std::size_t caret) override {
        ui::null::NativeTextBox(memo).Select(anchor, caret);
    }
    std::pair<std::size_t, std::size_t> Selection(const ui::TMemo& memo) override {
        const ui::null::TextBox& box = ui::null::NativeTextBox(memo);
        return std::minmax(box.Anchor(), box.Caret());
    }
    void ContextMenuPaste(ui::TMemo& /*memo*/, std::u16string_view text) override { Type(text); }
    // Outside the program: the whole text replaced, or text put in, as one change of the box's.
    void SetFromOutside(ui::TMemo& memo, std::u16string_view text) override {
        Select(memo, 0, ui::null::NativeTextBox(memo).NativeText().size());
        Type(text);
    }
    void InsertFromOutside(ui::TMemo& memo, std::size_t at, std::u16string_view text) override {
        Select(memo, at, at);
        Type(text);
    }
    void Redo() override { ui::null::Redo(*m_form); }

    std::optional<std::string> CannotRun(std::string_view behaviour,
                                         std::string_view /*row*/) override {
        if (behaviour == "PutInText") {
            return "the headless backend has no clipboard, input method or drag and drop: a way "
                   "in would only restate the core's rule, which unit/InputTest.cpp checks "
                   "(LineBreaks.UserTextIsTakenWithTheBoxsOwnBreaks, "
                   "TextChanged.ReplacesOnlyTheSpanThatDiffers)";
        }
        if (behaviour == "AnswerContextMenuPaste") {
            return "the headless backend has no context menu";
        }
        return std::nullopt;
    }

    std::optional<ui::LoopEnd> RunLoopUntilClosed(ui::TForm& form, CloseWay /*way*/) override {
        // The headless loop is the user closing the main window (ui::null::Close): the window's
        // own close and the session's are the same report to the core here.
        const int ends = ui::null::LastRun().EndLoops;
        const ui::LoopEnd end = ui::CurrentBackend().RunLoop(form);
        const int asked = ui::null::LastRun().EndLoops - ends;
        if (asked == 0) return std::nullopt;  // the core never ended it
        m_endsLeft += asked - 1;
        return end;
    }
    bool QuitLeftBehind() override { return m_endsLeft != 0; }
    WindowState StateOf(const ui::TForm& form) override {
        if (!form.Impl().Visible()) return WindowState::Hidden;
        switch (ui::null::Native(form).Shown.value_or(ui::ShowState::Normal)) {
            case ui::ShowState::Maximized:
                return WindowState::Maximized;
            case ui::ShowState::MinimizedNoActivate:
                return WindowState::Minimized;
            case ui::ShowState::Normal:
                break;
        }
        return WindowState::Normal;
    }
    void ShowIn(ui::TForm& form, ui::ShowState state) override {
        form.ShowAsMain(true, state);
        m_form = &form;
    }

private:
    FakeFonts m_fonts;
    int m_endsLeft = 0;  // loop ends the core asked for beyond one per loop run
    ui::TForm* m_form = nullptr;
    std::size_t m_boxesRead = 0;
};

}  // namespace

Driver& TheDriver() {
    static NullDriver driver;
    return driver;
}

}  // namespace conformance
