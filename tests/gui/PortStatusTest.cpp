#include "CoreTestSupport.h"
#include "PanelWalks.h"
#include "Pmc10.h"
#include "PortSwitch.h"
#include "PortState.h"

#include <gtest/gtest.h>

namespace {

// The program's port status in its walks, with a recording view, on the fake
// port; each test leaves the port open and working again. The mark is the
// one the worker's state gives the panel.
class PortStatusTest : public ::testing::Test {
protected:
    PortStatusTest() { fakeport::clearEvents(); }
    ~PortStatusTest() override
    {
        fakeport::setInitialisationResult(true);
        fakeport::failWritesAfter(-1);
        fakeport::setMissingPort("", "");
        panel.device.openPort("");
    }

    void walk(const char* word)
    {
        panel.walks.post(word, [word](Pmc10& device) { device.sendCommand(word, false); });
        panel.waitUntilIdle();
    }
    std::string switchTo(const std::string& spec)
    {
        std::string problem;
        panel.worker.post("switch", [&](Pmc10& device) { problem = panel.status.switched(switchPort(device, spec)); });
        panel.waitUntilIdle();
        return problem;
    }
    const char* mark() const { return panel.worker.state().port.markText(); }
    std::string errors() const { return panel.errors.str(); }

    PanelWalks panel;
    const RecordingView& view = panel.view;
};

TEST_F(PortStatusTest, AWorkingPortShowsNothing)
{
    panel.status.reportAtStart(panel.worker.state().port);
    walk("MENU");
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(mark(), nullptr);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU"));
}

TEST_F(PortStatusTest, APortLostDuringAWalkIsReportedOnceAndTheNextWalkReopensIt)
{
    fakeport::failWritesAfter(7); // the code of the second stroke fails
    walk("EDITPATCHNAME");
    EXPECT_EQ(errors(), "keypanel: lost the port fake: No such device\n");
    ASSERT_TRUE(view.shown);
    EXPECT_NE(view.text.find("keypanel: lost the port fake: No such device"), std::string::npos) << view.text;
    EXPECT_NE(view.text.find("may have been left on any page"), std::string::npos) << view.text;
    EXPECT_STREQ(mark(), "PORT LOST");

    panel.status.reportIfLost(panel.device);
    EXPECT_EQ(errors(), "keypanel: lost the port fake: No such device\n") << "reported twice";

    const int opened = fakeport::initialisations();
    fakeport::clearEvents();
    walk("MENU");
    EXPECT_EQ(fakeport::initialisations(), opened + 1);
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(mark(), nullptr);
    EXPECT_EQ(strokes(std::vector<std::string>(fakeport::events().begin() + 1, fakeport::events().end())),
              codesOf("MENU"))
        << "after the old port was shut down";
}

TEST_F(PortStatusTest, AFailedReopenShowsTheReasonAsAtStartAndASuccessfulOneClearsIt)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport0: No such file or directory");
    panel.walks.reopenPort();
    panel.waitUntilIdle();
    EXPECT_EQ(errors(), "keypanel: cannot open /dev/parport0: No such file or directory\n");
    ASSERT_TRUE(view.shown);
    EXPECT_EQ(view.text.rfind("Error during initialization of WinIo.\n"
                              "keypanel: cannot open /dev/parport0: No such file or directory\n",
                              0),
              0u)
        << view.text;
    EXPECT_STREQ(mark(), "NO PORT");

    panel.status.reportAtStart(panel.worker.state().port);
    EXPECT_TRUE(view.shown);

    fakeport::setInitialisationResult(true);
    panel.walks.reopenPort();
    panel.waitUntilIdle();
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(mark(), nullptr);
}

// Without a cable the next key tries again, quietly: the mark says enough.
TEST_F(PortStatusTest, AWalkOnAPortThatNeverOpenedTriesToOpenItQuietly)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport0: No such file or directory");
    panel.device.reopenPort();
    const int opened = fakeport::initialisations();
    walk("MENU");
    EXPECT_EQ(fakeport::initialisations(), opened + 1);
    EXPECT_EQ(errors(), "");
    EXPECT_FALSE(view.shown);
    EXPECT_STREQ(mark(), "NO PORT");
}

// Choosing another port: one that opens clears the dialog and is named; one
// that does not says why, to the chooser and on standard error.
TEST_F(PortStatusTest, SwitchingPortsReopensAndSaysWhyOneDoesNotOpen)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport9: No such file or directory");
    panel.device.reopenPort();
    EXPECT_EQ(switchTo("/dev/parport9"), "keypanel: cannot open /dev/parport9: No such file or directory");
    EXPECT_EQ(errors(), "keypanel: cannot open /dev/parport9: No such file or directory\n");
    EXPECT_STREQ(mark(), "NO PORT");
    EXPECT_EQ(panel.worker.state().port.name, "");

    panel.view.shown = true;
    fakeport::setInitialisationResult(true);
    EXPECT_EQ(switchTo("/dev/parport1"), "");
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(mark(), nullptr);
    EXPECT_EQ(panel.worker.state().port.name, "/dev/parport1");
}

// A port that does not open must not take the working one with it: the next
// click still reaches the PMC10.
TEST_F(PortStatusTest, APortThatDoesNotOpenLeavesTheWorkingOneInUse)
{
    fakeport::setMissingPort("/dev/parport7", "cannot open /dev/parport7: No such file or directory");
    ASSERT_EQ(switchTo("/dev/parport0"), "");
    const int opened = fakeport::initialisations();
    EXPECT_EQ(switchTo("/dev/parport7"),
              "keypanel: cannot open /dev/parport7: No such file or directory\n"
              "The old port stays in use: /dev/parport0.");
    EXPECT_EQ(fakeport::initialisations(), opened + 2);
    EXPECT_EQ(errors(), "keypanel: cannot open /dev/parport7: No such file or directory\n");
    EXPECT_EQ(mark(), nullptr);
    EXPECT_EQ(panel.worker.state().port.name, "/dev/parport0");
    fakeport::clearEvents();
    walk("MENU");
    EXPECT_EQ(strokes(fakeport::events()), "fb");
}

} // namespace
