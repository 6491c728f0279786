#include "CoreTestSupport.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

// Runs in a process of its own: it loses the device's port on purpose.
TEST(LostPort, StopsEveryStrokeAfterOneIdleAttemptUntilReopened)
{
    Pmc10* device = Pmc10::instance();
    ASSERT_TRUE(device->isPortReady());
    fakeport::clearEvents();
    fakeport::failWritesAfter(7);

    StreamCapture errors(std::cerr);
    StreamCapture output(std::cout);
    device->sendCommand("editpatchname", true);
    EXPECT_TRUE(device->isPortLost());
    // The pause and the walk back are skipped, and so is an unknown word's warning.
    device->returnToPerformanceMode();
    device->sendCommand("nosuchword", false);
    device->setPmc10Channel(5);
    EXPECT_EQ(fakeport::events(), (Events{"w ff", "w fb", "s 15", "w ff", "w ff", "w ff", "s 15", "w ff",
                                          "w ff", "x f3", "x ff"}));
    EXPECT_EQ(device->portFailureReason(), "lost the port fake: No such device");
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(output.text(), "");

    fakeport::failWritesAfter(-1);
    fakeport::clearEvents();
    EXPECT_TRUE(device->reopenPort());
    EXPECT_FALSE(device->isPortLost());
    EXPECT_EQ(device->portFailureReason(), "");
    device->sendCommand("menu", false);
    EXPECT_EQ(strokes(fakeport::events()), "?shutdown fb");
}

} // namespace
