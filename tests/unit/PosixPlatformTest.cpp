// PosixPlatformTest.cpp: what a backend on a POSIX system takes from the system itself: quit
// signals as events of its loop, answered as the core decides, and the executable's path.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "ui/Forms.h"
#include "ui/NullBackend.h"
#include "ui/PosixPlatform.h"
#include "ui/backend/Backend.h"

namespace {

// raise() runs the handler before it returns: what a signal wrote is there at once.
bool Readable(int fd) {
    pollfd wake{fd, POLLIN, 0};
    return ::poll(&wake, 1, 0) == 1;
}

class QuitSignalsTest : public ::testing::Test {
protected:
    void SetUp() override { ui::null::Reset(); }
    void TearDown() override { ui::null::Reset(); }
};

TEST_F(QuitSignalsTest, EachQuitSignalWakesTheLoopAsACloseRequest) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ui::TApplication application;
        ui::TForm form(application);
        ui::posix::QuitSignals quit;
        ASSERT_GE(quit.WakeDescriptor(), 0);
        EXPECT_FALSE(Readable(quit.WakeDescriptor()));
        EXPECT_FALSE(quit.Answer(form)) << "nothing arrived, nothing to do";

        std::raise(signal);
        EXPECT_TRUE(Readable(quit.WakeDescriptor()));
        EXPECT_TRUE(quit.Answer(form)) << "the main window is asked to close";
        EXPECT_FALSE(Readable(quit.WakeDescriptor())) << "each signal is answered once";
    }
}

TEST_F(QuitSignalsTest, SignalsThatArriveTogetherAreOneRequest) {
    ui::TApplication application;
    ui::TForm form(application);
    ui::posix::QuitSignals quit;
    std::raise(SIGHUP);
    std::raise(SIGTERM);  // a session ending may send both
    EXPECT_TRUE(quit.Answer(form)) << "a close request, not the end";
}

// A program that does not act on a close request (it turned it down, or never got round to it)
// still ends when told again, by that signal, as if it handled none.
TEST_F(QuitSignalsTest, OneMoreAfterARequestTheProgramDidNotActOnEndsIt) {
    EXPECT_EXIT(
        {
            ui::TApplication application;
            ui::TForm form(application);
            ui::posix::QuitSignals quit;
            std::raise(SIGTERM);
            if (!quit.Answer(form)) std::exit(2);
            std::raise(SIGINT);
            quit.Answer(form);
            std::exit(3);  // not reached
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(QuitSignalsTest, LeavesIgnoredSignalsIgnoredAndPutsBackWhatItFound) {
    static volatile std::sig_atomic_t s_seen = 0;
    struct sigaction own {};
    own.sa_handler = [](int) { s_seen = 1; };
    sigemptyset(&own.sa_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction termBefore {};
    struct sigaction hupBefore {};
    ASSERT_EQ(::sigaction(SIGTERM, &own, &termBefore), 0);
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &hupBefore), 0);
    {
        ui::posix::QuitSignals quit;
        std::raise(SIGHUP);  // nohup: the program goes on
        EXPECT_FALSE(Readable(quit.WakeDescriptor()));
        std::raise(SIGTERM);
        EXPECT_TRUE(Readable(quit.WakeDescriptor()));
        EXPECT_EQ(s_seen, 0) << "the loop hears of it, not the handler it replaced";
    }
    std::raise(SIGTERM);
    EXPECT_EQ(s_seen, 1) << "the handler it found is back";
    ::sigaction(SIGTERM, &termBefore, nullptr);
    ::sigaction(SIGHUP, &hupBefore, nullptr);
}

TEST(ExecutablePath, IsTheRunningProgramsOwn) {
    const std::u16string path = ui::posix::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), u'/') << "a full path";
    EXPECT_EQ(ui::FileNameOf(path), u"PosixPlatformTest");
}

}  // namespace
