// WindowRows.cpp: rows for the window's life as the core decides it: a close request, the
// window's own or the session's, ends the event loop once; the start-up show request opens the
// window in the state the core maps it to.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Driver.h"

namespace conformance {
namespace {

using WindowState = Driver::WindowState;

const char* NameOf(WindowState state) {
    switch (state) {
        case WindowState::Hidden:
            return "hidden";
        case WindowState::Normal:
            return "normal";
        case WindowState::Minimized:
            return "minimised";
        case WindowState::Maximized:
            return "maximised";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Closing: a close request reaches the core (ui::CloseRequested), which ends the loop when it is
// the main window's (TApplication::Closing, Backend::EndLoop): the loop returns once, the window
// is gone, and nothing is left behind that would end the next loop at once.

struct CloseRow {
    const char* name;
    Driver::CloseWay way;
};

constexpr CloseRow kCloses[] = {
    {"the window's close ends the loop once", Driver::CloseWay::Window},
    {"the session's quit is a close request: the loop ends once", Driver::CloseWay::Session},
};

TEST(Conformance, Closing) {
    Driver& driver = TheDriver();
    for (const CloseRow& row : kCloses) {
        Row("Closing", row.name, [&] {
            Window window;
            ASSERT_FALSE(driver.QuitLeftBehind())
                << "a quit left by an earlier close would end this loop at once";
            const std::optional<ui::LoopEnd> end =
                driver.RunLoopUntilClosed(window.Form(), row.way);
            ASSERT_TRUE(end.has_value()) << "the loop did not end on the close request";
            EXPECT_EQ(*end, ui::LoopEnd::Closed);
            EXPECT_STREQ(NameOf(driver.StateOf(window.Form())), NameOf(WindowState::Hidden));
            EXPECT_FALSE(driver.QuitLeftBehind()) << "the loop ended, and a quit is left over";
        });
    }
}

// ---------------------------------------------------------------------------------------------
// ShowRequests: the state the window opens in for each start-up show request (the core's
// ui::ShowStateFor, shown as TApplication::Run shows the main window), read from the native
// window. A request to minimise with activation, or to hide, still opens the window where the
// user sees it.

struct ShowRow {
    const char* name;
    ui::ShowRequest request;
    WindowState expect;
};

constexpr ShowRow kShows[] = {
    {"none given: normal", ui::ShowRequest::None, WindowState::Normal},
    {"normal", ui::ShowRequest::Normal, WindowState::Normal},
    {"maximised", ui::ShowRequest::Maximized, WindowState::Maximized},
    {"minimised: normal, where the user sees it", ui::ShowRequest::Minimized, WindowState::Normal},
    {"minimised without activation", ui::ShowRequest::MinimizedNoActivate, WindowState::Minimized},
    {"hidden: normal, where the user sees it", ui::ShowRequest::Hidden, WindowState::Normal},
    {"another (shown without activation): normal", ui::ShowRequest::Other, WindowState::Normal},
};

TEST(Conformance, ShowRequests) {
    Driver& driver = TheDriver();
    for (const ShowRow& row : kShows) {
        Row("ShowRequests", row.name, [&] {
            auto form = std::make_unique<TForm1>(*ui::Application);
            driver.ShowIn(*form, ui::ShowStateFor(row.request));
            EXPECT_STREQ(NameOf(driver.StateOf(*form)), NameOf(row.expect));
            form.reset();
            driver.Settle();
        });
    }
}

}  // namespace
}  // namespace conformance
