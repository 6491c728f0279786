#include "CoreTestSupport.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

namespace {

class KeyTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = fakeport::device();
        device = made.get();
        fakeport::clearEvents();
    }
    std::unique_ptr<Pmc10> made;
    Pmc10* device = nullptr;
};

TEST_F(KeyTiming, DeviceOpensThePortOnceAndWritesNothingWhenBuilt)
{
    const int initialisationsBefore = fakeport::initialisations();
    const std::unique_ptr<Pmc10> built = fakeport::device();
    EXPECT_EQ(fakeport::initialisations(), initialisationsBefore + 1);
    EXPECT_TRUE(built->isPortReady());
    EXPECT_EQ(built->portFailureReason(), "");
    EXPECT_TRUE(fakeport::events().empty());
}

TEST_F(KeyTiming, FramedPressHoldsTheCodeBetweenIdleWrites)
{
    device->pressKey(0xFB);
    EXPECT_EQ(fakeport::events(), (std::vector<std::string>{"w ff", "w fb", "s 15", "w ff"}));
}

TEST_F(KeyTiming, KeyStrokeIsSixWritesAndTwoWaits)
{
    device->sendKey(0xF3);
    EXPECT_EQ(fakeport::events(),
              (std::vector<std::string>{"w ff", "w f3", "s 15", "w ff", "w ff", "w ff", "s 15", "w ff"}));
}

TEST_F(KeyTiming, ReleaseWritesIdleOnceWithoutWaiting)
{
    device->releaseKeys();
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{"w ff"});
}

TEST_F(KeyTiming, CodesAreWrittenUnfilteredAsTheirLowByte)
{
    device->pressKey(0x05);
    device->pressKey(0x1FB);
    EXPECT_EQ(fakeport::events(), (std::vector<std::string>{"w ff", "w 05", "s 15", "w ff", "w ff", "w fb",
                                                            "s 15", "w ff"}));
}

} // namespace
