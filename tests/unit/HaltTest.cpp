#include "CoreTestSupport.h"
#include "LoggingObserver.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Events = std::vector<std::string>;

// Asks for a stop at the given release, as a window closed in the middle of
// a walk would: the request comes between the hold and the rest of a stroke.
class StoppingObserver : public ConsoleTelling {
public:
    StoppingObserver(Pmc10& device, int releasesBeforeStop)
        : device(device)
        , releasesLeft(releasesBeforeStop)
    {
    }
    void keyPressed(std::int32_t) override {}
    void keyReleased() override
    {
        if (--releasesLeft == 0)
            device.stop();
    }

private:
    Pmc10& device;
    int releasesLeft;
};

// A lost port is still reported as released, so a lit key goes out.
TEST(LostPort, AWriteThatLosesThePortStillEndsTheKey)
{
    Pmc10 losingDevice{fakeport::open(), fakeport::opener()};
    Pmc10* device = &losingDevice;
    LoggingObserver observer;
    device->setKeyObserver(&observer);
    fakeport::clearEvents();
    fakeport::failWritesAfter(1);
    device->sendKey(0xF3);
    EXPECT_EQ(fakeport::events(), (std::vector<std::string>{"w ff", "pressed f3", "x f3", "x ff", "released"}));
    device->setKeyObserver(nullptr);
    device->reopenPort();
}

// A stop lasts until the device resumes: a later walk then runs whole.
TEST(Stop, EndsTheWalkAfterTheStrokeItCameInUntilResumed)
{
    StreamCapture output(std::cout);
    Pmc10 stoppedDevice{fakeport::open(), fakeport::opener()};
    Pmc10* device = &stoppedDevice;
    StoppingObserver observer(*device, 3);
    device->setKeyObserver(&observer);
    fakeport::clearEvents();

    device->setPmc10Channel(7);

    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU×3"));
    EXPECT_EQ(fakeport::events().back(), "w ff");
    EXPECT_EQ(output.text(), "") << "no way back is printed or walked";

    fakeport::clearEvents();
    device->sendCommand("enter", false);
    device->sendKey(0xF3);
    device->returnToPerformanceMode();
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
    device->setKeyObserver(nullptr);

    device->resume();
    device->sendCommand("editpatch", false);
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU"));
}

TEST(LostPort, StopsEveryStrokeAfterOneIdleAttemptUntilReopened)
{
    Pmc10 losingDevice{fakeport::open(), fakeport::opener()};
    Pmc10* device = &losingDevice;
    ConsoleTelling telling;
    device->setKeyObserver(&telling);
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

TEST(PortDown, AFailedPortIsNotWrittenButTheTimingGoesOn)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport0: No such file or directory");
    Pmc10 deviceWithoutPort{fakeport::open(), fakeport::opener()};
    fakeport::setInitialisationResult(true);
    Pmc10* device = &deviceWithoutPort;
    EXPECT_FALSE(device->isPortReady());
    EXPECT_EQ(device->portFailureReason(), "cannot open /dev/parport0: No such file or directory");

    fakeport::clearEvents();
    device->sendCommand("editpatch", false);
    EXPECT_EQ(strokes(fakeport::events()), "pause 15 pause 15");
}

} // namespace
