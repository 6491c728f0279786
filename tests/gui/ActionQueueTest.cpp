#include "ActionQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Actions that arrive while one runs stand for clicks served in the middle
// of a walk: each must start only once the one before has ended.
TEST(ActionQueue, ActionsThatComeDuringAnotherRunAfterItInOrder)
{
    ActionQueue queue;
    std::string log;
    queue.run([&] {
        log += "walk{";
        queue.run([&] {
            log += "click{";
            queue.run([&] { log += "shortcut{}"; });
            log += "}";
        });
        queue.run([&] { log += "menu{}"; });
        EXPECT_TRUE(queue.isBusy());
        log += "}";
    });
    EXPECT_EQ(log, "walk{}click{}menu{}shortcut{}");
    EXPECT_FALSE(queue.isBusy());
}

TEST(ActionQueue, AnActionRunsAtOnceWhenNothingElseRuns)
{
    ActionQueue queue;
    int runs = 0;
    queue.run([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    queue.run([&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

TEST(ActionQueue, DroppedActionsNeverRunButLaterOnesDo)
{
    ActionQueue queue;
    std::string log;
    queue.run([&] {
        queue.run([&] { log += "dropped "; });
        queue.dropWaiting();
        log += "walk ";
    });
    queue.run([&] { log += "later"; });
    EXPECT_EQ(log, "walk later");
}

} // namespace
