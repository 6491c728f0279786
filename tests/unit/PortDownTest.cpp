#include "CoreTestSupport.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

namespace {

// Runs in a process of its own: the device object is built once per process.
TEST(PortDown, DeviceStillWorksThroughAFailedPort)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport0: No such file or directory");
    Pmc10* device = Pmc10::instance();
    EXPECT_FALSE(device->isPortReady());
    EXPECT_EQ(device->portFailureReason(), "cannot open /dev/parport0: No such file or directory");

    fakeport::clearEvents();
    device->sendCommand("editpatch", false);
    EXPECT_EQ(strokes(fakeport::events()), "fb");
}

} // namespace
