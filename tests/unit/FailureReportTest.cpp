/*
 * Checks that runReportingFailures turns an escaped exception into a message on standard error and
 * status 1, and passes a normal status through in silence.
 */
#include "FailureReport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string errors;
};

Outcome run(const std::function<int()>& work)
{
    // Everything written to standard error is collected until GetCapturedStderr, which also ends
    // the capture.
    testing::internal::CaptureStderr();
    const int status = runReportingFailures("keysend", work);
    return {status, testing::internal::GetCapturedStderr()};
}

TEST(FailureReport, AnExceptionNobodyCaughtIsSaidWithTheProgramsNameAndFails)
{
    // The return type is spelled out because a lambda that only throws would return void and not
    // convert to std::function<int()>.
    const Outcome thrown = run([]() -> int { throw std::runtime_error("cannot read x: Is a directory"); });
    EXPECT_EQ(thrown.status, 1);
    EXPECT_EQ(thrown.errors, "keysend: cannot read x: Is a directory\n");

    const Outcome unknown = run([]() -> int { throw 42; });
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.errors, "keysend: failed for a reason not known\n");
}

TEST(FailureReport, AWorkThatEndsGivesItsOwnStatusAndSaysNothing)
{
    const Outcome ended = run([] { return 3; });
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.errors, "");
}

} // namespace
