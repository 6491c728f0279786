#include "CoreTestSupport.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

namespace {

class KeyTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = Pmc10::instance();
        fakeport::clearEvents();
    }
    Pmc10* device = nullptr;
};

TEST_F(KeyTiming, DeviceIsBuiltOnceAndWritesNothingWhenBuilt)
{
    fakeport::clearEvents();
    Pmc10* first = Pmc10::instance();
    EXPECT_EQ(first, Pmc10::instance());
    EXPECT_EQ(fakeport::initialisations(), 1);
    EXPECT_TRUE(first->isPortReady());
    EXPECT_EQ(first->portFailureReason(), "");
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
