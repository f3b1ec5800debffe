// NullDriver.cpp: the conformance driver of the headless backend: input reported to the core as
// a platform reports it (ui::null's driver functions), results read from its in-memory objects.
#include <gtest/gtest.h>

#include "Driver.h"
#include "MemoLines.h"
#include "ui/NullBackend.h"

namespace conformance {
namespace {

class NullDriver final : public Driver {
public:
    NullDriver() { ui::null::SetExecutableName(u"ConformanceNull"); }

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
        const ui::null::TextBox& box = ui::null::NativeTextBox(memo);
        std::u16string text;
        ui::AppendPresented(text, box.NativeText(), box.Storage());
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
            boxes.push_back({shown[i].Title, shown[i].Message,
                             i + 1 == shown.size() && ui::null::LastErrorOwner() != nullptr});
        }
        m_boxesRead = shown.size();
        return boxes;
    }
    ui::FontMatch MatchFont(const ui::FontRequest& request) override {
        // The headless "platform" has every face asked for; the fixed-pitch ones it knows as
        // such advance alike.
        ui::FontMatch match;
        match.Face = request.Face;
        const bool fixed = request.AnyFixedPitch || ui::IsFixedPitchFace(request.Face);
        match.Advances.assign(ui::kPitchProbe.size(), 8.0);
        if (!fixed) match.Advances.front() = 4.0;  // the space is narrower
        match.CoversCharset = true;
        return match;
    }
    std::u16string FaceOf(const ui::TControl& control) override {
        return ui::null::Native(control).Font.Name;
    }

private:
    ui::TForm* m_form = nullptr;
    std::size_t m_boxesRead = 0;
};

}  // namespace

Driver& TheDriver() {
    static NullDriver driver;
    return driver;
}

}  // namespace conformance
