#include "CoreTestSupport.h"
#include "FrontPanel.h"
#include "Pmc10.h"
#include "PortAccess.h"
#include "PortStatus.h"
#include "Walks.h"

#include <gtest/gtest.h>

namespace {

class RecordingView : public PortProblemView {
public:
    void showProblem(const std::string& text) override
    {
        shown = true;
        this->text = text;
    }
    void hideProblem() override { shown = false; }

    bool shown = false;
    std::string text;
};

// The program's port status with a recording view, on the fake port; each
// test leaves the port open and working again.
class PortStatusTest : public ::testing::Test {
protected:
    PortStatusTest()
    {
        portStatus().setView(&view);
        fakeport::clearEvents();
    }
    ~PortStatusTest() override
    {
        portStatus().setView(nullptr);
        fakeport::setInitialisationResult(true);
        fakeport::failWritesAfter(-1);
        fakeport::setMissingPort("", "");
        choosePort("");
        device.reopenPort();
    }

    void sendMenu()
    {
        queueWalk([](Pmc10& device) { device.sendCommand("MENU", false); });
    }

    Pmc10& device = *Pmc10::instance();
    RecordingView view;
    StreamCapture errors{std::cerr};
};

TEST_F(PortStatusTest, AWorkingPortShowsNothing)
{
    portStatus().reportAtStart();
    sendMenu();
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(FrontPanel::portMark(), nullptr);
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU"));
}

TEST_F(PortStatusTest, APortLostDuringAWalkIsReportedOnceAndTheNextWalkReopensIt)
{
    fakeport::failWritesAfter(7); // the code of the second stroke fails
    queueWalk([](Pmc10& device) { device.sendCommand("EDITPATCHNAME", false); });
    EXPECT_EQ(errors.text(), "keypanel: lost the port fake: No such device\n");
    ASSERT_TRUE(view.shown);
    EXPECT_NE(view.text.find("keypanel: lost the port fake: No such device"), std::string::npos) << view.text;
    EXPECT_NE(view.text.find("may have been left on any page"), std::string::npos) << view.text;
    EXPECT_STREQ(FrontPanel::portMark(), "PORT LOST");

    portStatus().reportIfLost();
    EXPECT_EQ(errors.text(), "keypanel: lost the port fake: No such device\n") << "reported twice";

    const int opened = fakeport::initialisations();
    fakeport::clearEvents();
    sendMenu();
    EXPECT_EQ(fakeport::initialisations(), opened + 1);
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(FrontPanel::portMark(), nullptr);
    EXPECT_EQ(strokes(std::vector<std::string>(fakeport::events().begin() + 1, fakeport::events().end())),
              codesOf("MENU"))
        << "after the old port was shut down";
}

TEST_F(PortStatusTest, AFailedReopenShowsTheReasonAsAtStartAndASuccessfulOneClearsIt)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport0: No such file or directory");
    portStatus().reopen();
    EXPECT_EQ(errors.text(), "keypanel: cannot open /dev/parport0: No such file or directory\n");
    ASSERT_TRUE(view.shown);
    EXPECT_EQ(view.text.rfind("Error during initialization of WinIo.\n"
                              "keypanel: cannot open /dev/parport0: No such file or directory\n",
                              0),
              0u)
        << view.text;
    EXPECT_STREQ(FrontPanel::portMark(), "NO PORT");

    portStatus().reportAtStart();
    EXPECT_TRUE(view.shown);

    fakeport::setInitialisationResult(true);
    portStatus().reopen();
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(FrontPanel::portMark(), nullptr);
}

// Without a cable the next key tries again, quietly: the mark says enough.
TEST_F(PortStatusTest, AWalkOnAPortThatNeverOpenedTriesToOpenItQuietly)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport0: No such file or directory");
    device.reopenPort();
    const int opened = fakeport::initialisations();
    sendMenu();
    EXPECT_EQ(fakeport::initialisations(), opened + 1);
    EXPECT_EQ(errors.text(), "");
    EXPECT_FALSE(view.shown);
    EXPECT_STREQ(FrontPanel::portMark(), "NO PORT");
}

// Choosing another port: one that opens clears the dialog and is named; one
// that does not says why, to the chooser and on standard error.
TEST_F(PortStatusTest, SwitchingPortsReopensAndSaysWhyOneDoesNotOpen)
{
    fakeport::setInitialisationResult(false, "cannot open /dev/parport9: No such file or directory");
    device.reopenPort();
    EXPECT_EQ(portStatus().switchTo("/dev/parport9"),
              "keypanel: cannot open /dev/parport9: No such file or directory");
    EXPECT_EQ(errors.text(), "keypanel: cannot open /dev/parport9: No such file or directory\n");
    EXPECT_STREQ(FrontPanel::portMark(), "NO PORT");
    EXPECT_EQ(device.portName(), "");

    view.shown = true;
    fakeport::setInitialisationResult(true);
    EXPECT_EQ(portStatus().switchTo("/dev/parport1"), "");
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(FrontPanel::portMark(), nullptr);
    EXPECT_EQ(device.portName(), "/dev/parport1");
}

// A port that does not open must not take the working one with it: the next
// click still reaches the PMC10.
TEST_F(PortStatusTest, APortThatDoesNotOpenLeavesTheWorkingOneInUse)
{
    fakeport::setMissingPort("/dev/parport7", "cannot open /dev/parport7: No such file or directory");
    ASSERT_EQ(portStatus().switchTo("/dev/parport0"), "");
    const int opened = fakeport::initialisations();
    EXPECT_EQ(portStatus().switchTo("/dev/parport7"),
              "keypanel: cannot open /dev/parport7: No such file or directory\n"
              "The old port stays in use: /dev/parport0.");
    EXPECT_EQ(fakeport::initialisations(), opened + 2);
    EXPECT_EQ(errors.text(), "keypanel: cannot open /dev/parport7: No such file or directory\n");
    EXPECT_EQ(FrontPanel::portMark(), nullptr);
    EXPECT_EQ(device.portName(), "/dev/parport0");
    fakeport::clearEvents();
    sendMenu();
    EXPECT_EQ(strokes(fakeport::events()), "fb");
}

} // namespace
