#include "CoreTestSupport.h"
#include "LoggingObserver.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

namespace {

// Asks for a stop at the given release, as a window closed in the middle of
// a walk would: the request comes between the hold and the rest of a stroke.
class StoppingObserver : public KeyObserver {
public:
    explicit StoppingObserver(int releasesBeforeStop)
        : releasesLeft(releasesBeforeStop)
    {
    }
    void keyPressed(std::int32_t) override {}
    void keyReleased() override
    {
        if (--releasesLeft == 0)
            Pmc10::instance()->stop();
    }

private:
    int releasesLeft;
};

// A lost port is still reported as released, so a lit key goes out.
TEST(LostPort, AWriteThatLosesThePortStillEndsTheKey)
{
    Pmc10* device = Pmc10::instance();
    LoggingObserver observer;
    device->setKeyObserver(&observer);
    fakeport::clearEvents();
    fakeport::failWritesAfter(1);
    device->sendKey(0xF3);
    EXPECT_EQ(fakeport::events(), (std::vector<std::string>{"w ff", "pressed f3", "x f3", "x ff", "released"}));
    device->setKeyObserver(nullptr);
    device->reopenPort();
}

// A stop lasts for the rest of the process, so this binary runs apart.
TEST(Stop, EndsTheWalkAfterTheStrokeItCameIn)
{
    StreamCapture output(std::cout);
    Pmc10* device = Pmc10::instance();
    StoppingObserver observer(3);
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
}

} // namespace
