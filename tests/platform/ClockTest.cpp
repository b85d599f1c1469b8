/*
 * Tests the adjustable clock behind _time64: reading local date texts, freezing, starting at a
 * chosen instant, releasing, and taking the start from the TAVELIN_NOW environment variable. The
 * clock keeps state for the whole process, so the tests that set the variable run in a forked
 * child, which prints its readings for the parent to parse and check. The test that changes the
 * clock in the test process itself ends with Release, so no frozen or shifted time leaks into
 * later tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"

namespace {

// Runs the body in a child process (a run of its own, with its own clock state) and
// returns what it printed to stdout and stderr.
std::string RunInChild(const std::function<void()>& body)
{
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        body();
        // _exit does not flush stdio, so text still buffered for the pipe would be lost without
        // these two calls.
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    }
    // The parent has to drop its own write end, or read would never see end of file once the child
    // is gone.
    close(out[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof(buf))) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // Waiting only after the pipe is drained keeps a child with much output from blocking on a
    // full pipe while the parent waits for it.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return text;
}

__time64_t Local(const char* text)
{
    __time64_t t = 0;
    EXPECT_TRUE(Clock::ParseLocal(text, &t)) << text;
    return t;
}

} // namespace

TEST(ClockTest, ParseLocalTakesTheThreeFormsOfRealDatesOnly)
{
    struct Case {
        const char* text;
        bool ok;
        // Seconds since the epoch in a UTC+9 local zone: 10:00 on 2025-06-16 is 01:00 UTC, which
        // is 1750035600.
        __time64_t expected;
    } cases[] = {
        {"2025-06-16 10:00:00", true, 1750035600},
        {"2025-06-16T10:00:00", true, 1750035600},
        {"2025-06-16 10:00", true, 1750035600},
        {"2025-06-16", true, 1749999600},
        {"2024-02-29", true, 1709132400},
        {"1970-01-01 08:59:59", true, -1}, // the one instant mktime answers with -1
        {"2025-02-29", false, 0},
        {"2025-04-31", false, 0},
        {"2025-13-01", false, 0},
        {"2025-06-16 24:00", false, 0},
        {"2025-06-16 10:60", false, 0},
        {"2025-06-16 10:00:60", false, 0},
        {"1969-12-31", false, 0},
        {"2025-06-16 10", false, 0},
        {"2025-06-16x10:00", false, 0},
        {"2025-06-16 10:00:00 ", false, 0},
        {"2025-6-16", false, 0},
        {"+025-06-16", false, 0},
        {"today", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // 12345 marks the output as untouched: a refused text must leave it as it was.
        __time64_t t = 12345;
        EXPECT_EQ(c.ok, Clock::ParseLocal(c.text, &t) != FALSE) << c.text;
        EXPECT_EQ(c.ok ? c.expected : 12345, t) << c.text;
    }
}

TEST(ClockTest, FrozenStartedAndReleased)
{
    __time64_t t = Local("2030-01-01 00:00:00");
    Clock::Freeze(t);
    __time64_t seen = 0;
    EXPECT_EQ(t, _time64(&seen));
    EXPECT_EQ(t, seen);

    Clock::StartAt(t);
    // A started clock runs on, so the reading is checked against a range and not for equality.
    __time64_t started = _time64(nullptr);
    EXPECT_GE(started, t);
    EXPECT_LE(started, t + 2);

    // The test process has no TAVELIN_NOW: released, the clock is the system's.
    Clock::Release();
    __time64_t now = _time64(nullptr);
    EXPECT_LE(std::abs(static_cast<long long>(now - ::time(nullptr))), 2);
}

TEST(ClockTest, TavelinNowStartsTheRunThereAndTimeFlows)
{
    std::string text = RunInChild([] {
        setenv("TAVELIN_NOW", "2024-01-02 03:04:05", 1);
        Clock::Release();
        __time64_t first = _time64(nullptr);
        // Longer than one second, so the whole-second reading must advance by at least 1 wherever
        // in a second it began.
        Sleep(1100);
        __time64_t second = _time64(nullptr);
        printf("%lld %lld", static_cast<long long>(first), static_cast<long long>(second));
    });
    long long first = 0, second = 0;
    ASSERT_EQ(2, sscanf(text.c_str(), "%lld %lld", &first, &second)) << text;
    __time64_t start = Local("2024-01-02 03:04:05");
    EXPECT_GE(first, start);
    EXPECT_LE(first, start + 1);
    EXPECT_GE(second - first, 1);
    EXPECT_LE(second - first, 3);
}

TEST(ClockTest, UnreadableTavelinNowIsReportedAndTheSystemClockUsed)
{
    std::string text = RunInChild([] {
        setenv("TAVELIN_NOW", "2024-13-01", 1);
        Clock::Release();
        __time64_t now = _time64(nullptr);
        // Read a second time to show that the message is not repeated.
        _time64(nullptr);
        printf("\n%lld\n", static_cast<long long>(now - ::time(nullptr)));
    });
    std::string message = CStringToUtf8(CString("TAVELIN_NOW の値「2024-13-01」は日時として読めません。"));
    size_t at = text.find(message);
    ASSERT_NE(std::string::npos, at) << text;
    EXPECT_EQ(std::string::npos, text.find(message, at + 1)) << "said once only";
    // Starting at size - 2 skips the final newline, so rfind stops at the one before the number:
    // text ending in "\n0\n" yields "0\n".
    long long drift = atoll(text.substr(text.rfind('\n', text.size() - 2) + 1).c_str());
    EXPECT_LE(std::abs(drift), 2) << text;
}

TEST(ClockTest, TickCountRisesWithSleep)
{
    ULONGLONG before = GetTickCount64();
    Sleep(20);
    ULONGLONG after = GetTickCount64();
    EXPECT_GE(after - before, 20u);
}
