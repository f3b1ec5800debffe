// InputTest.cpp: the core's decisions on raw input and on text entering a text box: the key map,
// the start-up show request, line breaks and the one measure of fixed pitch.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Events.h"
#include "FontChoice.h"
#include "MemoLines.h"
#include "Unit1.h"
#include "ui/NullBackend.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Input.h"

namespace {

using ui::KeyAction;

struct KeyRow {
    const char* name;
    bool onButton;
    ui::Key key;
    ui::KeyModifiers modifiers;
    KeyAction expect;
};

// What the conformance Keys table cannot show on every platform: the kind of answer, keys a
// platform keeps for itself, and modifiers not every driver can send. Every key whose outcome is
// the same everywhere is a row of that table.
constexpr KeyRow kKeyMap[] = {
    // How the core answers (the conformance table sees only the outcome: pressed, on release).
    {"Space presses on release", true, ui::Key::Space, 0, KeyAction::PressOnRelease},
    {"Ctrl+Space presses on release", true, ui::Key::Space, ui::kCtrl, KeyAction::PressOnRelease},
    // Keys a platform keeps for itself, and modifiers not every driver can send.
    {"Alt+Space is the window menu's", true, ui::Key::Space, ui::kAlt, KeyAction::Native},
    {"Meta+Space on a button", true, ui::Key::Space, ui::kMeta, KeyAction::Ignore},
    {"arrows in a text box", false, ui::Key::Left, ui::kShift | ui::kCtrl, KeyAction::Native},
    {"Alt+Tab is the platform's", false, ui::Key::Tab, ui::kAlt, KeyAction::Native},
    {"Meta+Tab", true, ui::Key::Tab, ui::kMeta, KeyAction::Ignore},
    {"Meta+Enter on a button", true, ui::Key::Enter, ui::kMeta, KeyAction::Ignore},
    {"Meta+Enter in a text box", false, ui::Key::Enter, ui::kMeta, KeyAction::Ignore},
    {"any other key", false, ui::Key::Other, ui::kCtrl, KeyAction::Native},
    {"Alt with a key that types nothing (Alt+F4)", true, ui::Key::Other, ui::kAlt,
     KeyAction::Native},
};

TEST(KeyMap, AnswersWhatTheKeysTableCannotShowEverywhere) {
    ui::null::Reset();
    TForm1 form(*ui::Application);
    for (const KeyRow& row : kKeyMap) {
        SCOPED_TRACE(row.name);
        const ui::TControl& control = row.onButton ? static_cast<ui::TControl&>(*form.Button1)
                                                   : static_cast<ui::TControl&>(*form.Memo1);
        EXPECT_EQ(ui::KeyActionFor(control, row.key, row.modifiers), row.expect);
    }
}

// Tab past the window's last control and Shift+Tab before its first: round to the other end in a
// window alone (a desktop's), out of the window in one with neighbours (a page's), for the
// platform's own Tab to take the focus on; the order inside is the form's either way.
TEST(KeyMap, TabLeavesAWindowWithNeighboursPastItsEnds) {
    const struct {
        const char* name;
        bool memoFirst;  ///< the text box first in tab order (else the button, as designed)
        bool fromButton;
        ui::KeyModifiers modifiers;
        KeyAction alone;
        KeyAction amongNeighbours;
    } kRows[] = {
        {"Tab from the first", false, true, 0, KeyAction::FocusNext, KeyAction::FocusNext},
        {"Shift+Tab from the first", false, true, ui::kShift, KeyAction::FocusPrevious,
         KeyAction::LeaveWindow},
        {"Tab from the last", false, false, 0, KeyAction::FocusNext, KeyAction::LeaveWindow},
        {"Ctrl+Tab from the last", false, false, ui::kCtrl, KeyAction::FocusNext,
         KeyAction::LeaveWindow},
        {"Shift+Tab from the last", false, false, ui::kShift, KeyAction::FocusPrevious,
         KeyAction::FocusPrevious},
        {"Alt+Tab stays the platform's", false, false, ui::kAlt, KeyAction::Native,
         KeyAction::Native},
        {"Meta+Tab does nothing", false, false, ui::kMeta, KeyAction::Ignore, KeyAction::Ignore},
        {"order changed: Tab from the button, now last", true, true, 0, KeyAction::FocusNext,
         KeyAction::LeaveWindow},
        {"order changed: Tab from the text box, now first", true, false, 0, KeyAction::FocusNext,
         KeyAction::FocusNext},
    };
    for (const bool neighbours : {false, true}) {
        ui::null::Reset();
        ui::null::SetNeighbours(neighbours);
        for (const auto& row : kRows) {
            SCOPED_TRACE(std::string(row.name) + (neighbours ? ", among neighbours" : ", alone"));
            TForm1 form(*ui::Application);
            if (row.memoFirst) {
                form.Memo1->SetTabOrder(0);
                form.Button1->SetTabOrder(1);
            }
            ui::TControl& control = row.fromButton ? static_cast<ui::TControl&>(*form.Button1)
                                                   : static_cast<ui::TControl&>(*form.Memo1);
            EXPECT_EQ(ui::KeyActionFor(control, ui::Key::Tab, row.modifiers),
                      neighbours ? row.amongNeighbours : row.alone);
        }
    }
    // Leaving: the key goes to the platform as it came, and the form's focus stays where it was
    // until the platform moves it.
    TForm1 form(*ui::Application);
    form.FocusControl(*form.Memo1);
    EXPECT_EQ(ui::KeyPressed(*form.Memo1, ui::Key::Tab, 0), ui::KeyAnswer::Native);
    EXPECT_EQ(form.RememberedFocus(), form.Memo1);
    ui::null::Reset();
}

TEST(ShowRequest, OnlyMaximisedAndMinimisedWithoutActivationAreKept) {
    using ui::ShowRequest;
    using ui::ShowState;
    EXPECT_EQ(ui::ShowStateFor(ShowRequest::Maximized), ShowState::Maximized);
    EXPECT_EQ(ui::ShowStateFor(ShowRequest::MinimizedNoActivate), ShowState::MinimizedNoActivate);
    for (const ShowRequest other : {ShowRequest::None, ShowRequest::Normal, ShowRequest::Minimized,
                                    ShowRequest::Hidden, ShowRequest::Other}) {
        EXPECT_EQ(ui::ShowStateFor(other), ShowState::Normal);
    }
}

TEST(LineBreaks, EveryKindBecomesCrLfAndEachStorageWritesAndReadsItsOwn) {
    EXPECT_EQ(ui::NormalizeLineBreaks(u"a\rb\nc\r\nd\u2028e\u2029f\r\r\n"),
              u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n\r\n");
    EXPECT_EQ(ui::ToNativeBreaks(u"a\r\nb", ui::LineBreakStorage::CrLf), u"a\r\nb");
    EXPECT_EQ(ui::ToNativeBreaks(u"a\r\nb\r\n", ui::LineBreakStorage::Lf), u"a\nb\n");
    std::u16string presented;
    ui::AppendPresented(presented, u"a\u2029b\u2029", ui::LineBreakStorage::Paragraphs);
    ui::AppendPresented(presented, u"c\nd", ui::LineBreakStorage::Lf);
    EXPECT_EQ(presented, u"a\r\nb\r\nc\r\nd");
}

// Text the user puts in: every break a platform shows becomes the box's own, one unit for one in
// an LF or paragraph box, CR LF for each in a CR LF box (a lone one grows by a unit); a NUL is
// no break and stays.
TEST(LineBreaks, UserTextIsTakenWithTheBoxsOwnBreaks) {
    using ui::LineBreakStorage;
    const struct {
        const char* name;
        std::u16string_view native;
        LineBreakStorage storage;
        std::u16string_view taken;
    } kRows[] = {
        {"paragraphs: U+2028 a paragraph break", u"sep\u2028x\u2029y", LineBreakStorage::Paragraphs,
         u"sep\u2029x\u2029y"},
        {"paragraphs: nothing to change", u"a\u2029b", LineBreakStorage::Paragraphs, u"a\u2029b"},
        {"LF: every kind an LF", u"a\u2028b\r\nc\rd\u2029", LineBreakStorage::Lf, u"a\nb\nc\nd\n"},
        {"CR LF: every kind a CR LF", u"a\u2028b\nc\rd\u2029e\r\n", LineBreakStorage::CrLf,
         u"a\r\nb\r\nc\r\nd\r\ne\r\n"},
        {"CR LF: CR then CR LF is two breaks", u"a\r\r\nb", LineBreakStorage::CrLf, u"a\r\n\r\nb"},
        {"CR LF: a NUL is no break", std::u16string_view(u"a\0b\nc", 5), LineBreakStorage::CrLf,
         std::u16string_view(u"a\0b\r\nc", 6)},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(ui::TextAsTaken(row.native, row.storage), row.taken) << row.name;
    }
}

// The core answers a change with one replacement, whatever the text holds: the span between
// the common start and end of what was reported and what the box takes, never cut between a CR
// and its LF. A report of the whole text (a backend that cannot bound the change) leaves the
// rest alone; an answer with no undo step of the user's to join leaves the caret behind the
// change.
TEST(TextChanged, ReplacesOnlyTheSpanThatDiffers) {
    const std::u16string dashes(35, u'-');
    std::u16string lines;  // 4,000 lines of ten units, with U+2028 between them
    std::u16string paragraphs;
    for (int i = 0; i < 4000; ++i) {
        if (i > 0) {
            lines += u'\u2028';
            paragraphs += u'\u2029';
        }
        lines += u"0123456789";
        paragraphs += u"0123456789";
    }
    const struct {
        const char* name;
        ui::LineBreakStorage storage;
        std::u16string text;  ///< the whole text, reported from 0
        std::size_t begin;    ///< the answer: what ReplaceRange was given
        std::size_t length;
        std::u16string put;
        std::u16string after;
    } kRows[] = {
        {"a lone LF: replaced whole, not a CR put before it", ui::LineBreakStorage::CrLf,
         dashes + u"\nx", 35, 1, u"\r\n", dashes + u"\r\nx"},
        {"U+2028", ui::LineBreakStorage::CrLf, dashes + u"\u2028x", 35, 1, u"\r\n",
         dashes + u"\r\nx"},
        {"two breaks: one span from the first to the last", ui::LineBreakStorage::CrLf, u"a\nb\rc",
         1, 3, u"\r\nb\r\n", u"a\r\nb\r\nc"},
        {"put between a CR and its LF: the span takes both in", ui::LineBreakStorage::CrLf,
         u"ab\rZ\nc", 2, 3, u"\r\nZ\r\n", u"ab\r\nZ\r\nc"},
        {"U+2028 in paragraphs: same length, one span", ui::LineBreakStorage::Paragraphs,
         u"1\u20282\u20283", 1, 3, u"\u20292\u2029", u"1\n2\n3"},
        {"4,000 lines joined by U+2028: one replacement", ui::LineBreakStorage::Paragraphs, lines,
         10, lines.size() - 20, paragraphs.substr(10, lines.size() - 20),
         ui::ToNativeBreaks(ui::NormalizeLineBreaks(lines), ui::LineBreakStorage::Paragraphs)},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        ui::null::Reset();
        ui::null::SetTextBoxStorage(row.storage);
        TForm1 form(*ui::Application);
        ui::null::TextBox& box = ui::null::NativeTextBox(*form.Memo1);
        box.SetText(row.text);
        box.SetCaret(0);
        box.Replacements.clear();
        ui::TextChanged(*form.Memo1, 0, row.text);
        EXPECT_EQ(box.NativeText(), row.after);
        ASSERT_EQ(box.Replacements.size(), 1u);
        EXPECT_EQ(box.Replacements[0],
                  (ui::null::TextBox::Replacement{row.begin, row.length, row.put}));
        EXPECT_EQ(box.Caret(), row.after.size()) << "no step to join: behind the change";
    }
    ui::null::Reset();
}

TEST(FixedPitch, EveryProbeCharacterAdvancesAlike) {
    const auto match = [](std::vector<double> advances) {
        return ui::FontMatch{u"face", std::move(advances), false};
    };
    const std::size_t count = ui::kPitchProbe.size();
    EXPECT_TRUE(ui::IsFixedPitch(match(std::vector<double>(count, 8.0))));
    std::vector<double> oneWider(count, 8.0);
    oneWider[count / 2] = 8.02;
    EXPECT_FALSE(ui::IsFixedPitch(match(oneWider)));
    EXPECT_FALSE(ui::IsFixedPitch(match(std::vector<double>(count, 0.0)))) << "nothing drawn";
    EXPECT_FALSE(ui::IsFixedPitch(match({8.0, 8.0}))) << "not every character measured";
}

// The main window's closing ends the event loop; another window's does not. Asked by the core,
// whatever way the close came.
TEST(Closing, OnlyTheMainWindowClosingEndsTheLoop) {
    ui::null::Reset();
    ui::TApplication application;
    TForm1 main(application);
    TForm1 other(application);
    main.ShowAsMain(true, ui::ShowState::Normal);
    ui::null::Close(other);
    EXPECT_EQ(ui::null::LastRun().EndLoops, 0);
    EXPECT_FALSE(ui::null::Native(other).Shown.has_value()) << "closed all the same";
    ui::null::Close(main);
    EXPECT_EQ(ui::null::LastRun().EndLoops, 1);
    EXPECT_FALSE(ui::null::Native(main).Shown.has_value());
}

// Work held back for an event that fails is shown by the application the event belongs to:
// its box is owned by that application's main window.
TEST(EventBarrier, FailuresGoToTheEventsOwnApplication) {
    struct FailingWork final : ui::HeldWork {
        void Complete() override { throw std::runtime_error("held work failed"); }
    };
    ui::null::Reset();
    ui::TApplication application;
    TForm1 form(application);
    form.ShowAsMain(true, ui::ShowState::Normal);
    FailingWork work;
    {
        ui::EventScope scope(application);
        ui::EventScope::Hold(work);
    }
    ASSERT_EQ(ui::null::ShownErrors().size(), 1U);
    EXPECT_EQ(ui::null::ShownErrors()[0].Message, u"held work failed.");
    EXPECT_EQ(ui::null::LastErrorOwner(), &form.Impl());

    // A focus change is an event like the others: noted within the barrier.
    ui::FocusEntered(*form.Memo1);
    EXPECT_EQ(form.RememberedFocus(), form.Memo1);
}

}  // namespace
