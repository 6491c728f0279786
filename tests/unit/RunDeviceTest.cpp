#include "CoreTestSupport.h"
#include "DeviceAccess.h"
#include "Pmc10.h"
#include "TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace {

// Takes what is written to it one line at a time into the fake port's
// events, "named WORD", so that a test sees where each line falls among the
// writes.
class LinesAmongEvents : public std::streambuf {
protected:
    int overflow(int c) override
    {
        if (c == '\n') {
            fakeport::events().push_back("named " + line);
            line.clear();
        } else if (c != traits_type::eof()) {
            line += static_cast<char>(c);
        }
        return c;
    }

private:
    std::string line;
};

// The names and the key codes among the events, in order.
std::string namesAndCodes(const std::vector<std::string>& events)
{
    std::string shown;
    for (const std::string& event : events) {
        if (event.compare(0, 6, "named ") == 0 || (event.compare(0, 2, "w ") == 0 && event != "w ff"))
            shown += event + "; ";
    }
    return shown;
}

class RunDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { fakeport::clearEvents(); }
    void TearDown() override { std::cerr.rdbuf(savedErrors); }

    void nameOnEvents() { std::cerr.rdbuf(&errors); }

    LinesAmongEvents errors;
    std::streambuf* savedErrors = std::cerr.rdbuf();
    RunDevice run{PortRequest{}};
};

// Each word is named once, in order, just before its stroke, on the way back
// too; MENU and NEXT press the same key and keep their own names.
TEST_F(RunDeviceTest, NamesEachKeyJustBeforeItsStroke)
{
    nameOnEvents();
    run.nameKeys();
    ASSERT_TRUE(run.openPort());
    run.walk("r editpatchname", [](Pmc10& device) {
        device.sendCommand("editpatchname", true);
        device.sendCommand("0xf9", true);
        device.returnToPerformanceMode();
    });
    EXPECT_EQ(namesAndCodes(fakeport::events()),
              "named MENU; w fb; named ENTER; w f3; named NEXT; w fb; named 0XF9; w f9; "
              "named PREV; w f5; named PREV; w f5; named ENTER; w f3; named PREV; w f5; named ENTER; w f3; ");
}

TEST_F(RunDeviceTest, NamesKeysOnlyWhenAsked)
{
    ASSERT_TRUE(run.openPort());
    nameOnEvents();
    run.walk("MENU", [](Pmc10& device) { device.sendCommand("menu", false); });
    run.nameKeys();
    run.walk("ENTER", [](Pmc10& device) { device.sendCommand("enter", false); });
    EXPECT_EQ(namesAndCodes(fakeport::events()), "w fb; named ENTER; w f3; ");
}

// Whether the thread numbered id blocks SIGINT, from its status in /proc.
bool blocksInterrupts(pid_t id)
{
    std::ifstream status("/proc/self/task/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 7, "SigBlk:") == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    }
    ADD_FAILURE() << "no SigBlk line for thread " << id;
    return false;
}

// While a walk runs, only the worker's thread takes the termination signals:
// their handler then interrupts the thread that writes, never one that waits.
// Between walks the run takes them again, and the idle worker does not.
TEST_F(RunDeviceTest, LeavesTheSignalsToTheWorkerWhileItWalks)
{
    ASSERT_TRUE(run.openPort());
    const pid_t waiting = gettid();
    pid_t walking = waiting;
    bool walkerTakes = false;
    bool waiterBlocks = false;
    run.walk("probe", [&](Pmc10&) {
        walking = gettid();
        walkerTakes = takesTerminationSignals();
        waiterBlocks = blocksInterrupts(waiting);
    });
    EXPECT_NE(walking, waiting);
    EXPECT_TRUE(walkerTakes);
    EXPECT_TRUE(waiterBlocks);
    EXPECT_TRUE(takesTerminationSignals());
    EXPECT_TRUE(blocksInterrupts(walking));
}

TEST_F(RunDeviceTest, ShowsAPortLostInAWalkWithItsReason)
{
    ASSERT_TRUE(run.openPort());
    EXPECT_FALSE(run.isPortLost());
    run.walk("MENU", [](Pmc10& device) {
        fakeport::failWritesAfter(1);
        device.sendCommand("menu", false);
    });
    EXPECT_TRUE(run.isPortLost());
    EXPECT_EQ(run.portFailureReason(), "lost the port fake: No such device");
    fakeport::failWritesAfter(-1);
    run.walk("reopen the port", [](Pmc10& device) { device.reopenPort(); });
}

} // namespace
