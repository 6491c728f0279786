#include "CoreTestSupport.h"
#include "DeviceBackend.h"
#include "DeviceWorker.h"
#include "Pmc10.h"
#include "PortAccess.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::string>;

// The web panel's backend on a device over the fake port.
class Backend : public ::testing::Test {
protected:
    void SetUp() override { fakeport::clearEvents(); }

    // Holds the worker inside an action until the test lets it go.
    void holdWorker()
    {
        worker.post("held", [this](Pmc10&) {
            entered.set_value();
            released.get_future().wait();
        });
        entered.get_future().wait();
    }
    void releaseWorker() { released.set_value(); }

    StreamCapture output{std::cout};
    Pmc10 device;
    DeviceWorker worker{device};
    DeviceBackend backend{worker};
    std::promise<void> entered;
    std::promise<void> released;
};

TEST_F(Backend, WordLinesRunAsKeysendRunsThemUnderOneLabel)
{
    holdWorker();
    backend.postWords({{"r", "editpatchnr"}, {"pmcchannel", "3"}, {"menu"}});
    EXPECT_EQ(backend.state().waiting, (Labels{"r editpatchnr | pmcchannel 3 | menu"}));
    releaseWorker();
    worker.waitUntilIdle();

    // What keysend does with the same lines, one call each.
    fakeport::clearEvents();
    device.sendCommand("editpatchnr", true);
    device.returnToPerformanceMode();
    device.setPmc10Channel(3);
    device.sendCommand("menu", false);
    const std::vector<std::string> keysendWrites = fakeport::events();
    fakeport::clearEvents();
    backend.postWords({{"r", "editpatchnr"}, {"pmcchannel", "3"}, {"menu"}});
    worker.waitUntilIdle();
    EXPECT_EQ(fakeport::events(), keysendWrites);
}

TEST_F(Backend, EveryPressAndReleaseReachesTheListener)
{
    Labels held;
    backend.setStateListener([&held](const PanelState& state) {
        if (!state.heldKey.empty())
            held.push_back(state.heldKey);
    });
    backend.postWords({{"menu", "menu", "enter"}});
    worker.waitUntilIdle();
    backend.setStateListener({});
    EXPECT_EQ(held, (Labels{"MENU", "MENU", "ENTER"}));
    backend.postWords({{"menu"}});
    worker.waitUntilIdle();
    EXPECT_EQ(held.size(), 3u) << "an old listener is not called again";
}

TEST_F(Backend, StopDropsWhatWaitsAndASwitchDroppedIsAnsweredOnce)
{
    holdWorker();
    std::vector<std::string> answers;
    backend.useAndSavePort("/dev/parport0", [&answers](std::string problem) { answers.push_back(problem); });
    backend.postProcedure({Procedure::channel, 5, {}});
    EXPECT_EQ(backend.state().waiting, (Labels{"use the port /dev/parport0", "channel 5"}));
    backend.stop();
    EXPECT_TRUE(backend.state().waiting.empty());
    releaseWorker();
    worker.waitUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers.front().find("not saved"), std::string::npos) << answers.front();
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
}

TEST_F(Backend, APortThatDoesNotOpenLeavesTheWorkingOneInUse)
{
    fakeport::setMissingPort("/dev/parport7", "cannot open /dev/parport7: No such file or directory");
    ASSERT_EQ(choosePort("/dev/parport0"), "");
    ASSERT_TRUE(device.reopenPort());
    std::promise<std::string> answer;
    backend.useAndSavePort("/dev/parport7", [&answer](std::string problem) { answer.set_value(problem); });
    EXPECT_EQ(answer.get_future().get(),
              "cannot open /dev/parport7: No such file or directory; the old port stays in use: /dev/parport0; "
              "the port was not saved");
    worker.waitUntilIdle();
    EXPECT_EQ(device.portName(), "/dev/parport0");
    fakeport::clearEvents();
    backend.postWords({{"menu"}});
    worker.waitUntilIdle();
    EXPECT_EQ(strokes(fakeport::events()), "fb");
}

TEST_F(Backend, ProceduresPressWhatTheDeviceProceduresPress)
{
    const std::vector<std::pair<Procedure, std::function<void(Pmc10&)>>> rows = {
        {{Procedure::channel, 5, {}}, [](Pmc10& d) { d.setPmc10Channel(5); }},
        {{Procedure::calibrationStart, 2, {}}, [](Pmc10& d) { d.startCalibratePedal(2); }},
        {{Procedure::calibrationConfirm, 2, {}}, [](Pmc10& d) { d.storePedalPosition(2, false); }},
        {{Procedure::calibrationFinish, 2, {}}, [](Pmc10& d) { d.storePedalPosition(2, true); }},
        {{Procedure::dumpStart, 0, {}}, [](Pmc10& d) { d.sendCommand("MIDIDATADUMPCOMPLETE", false); }},
        {{Procedure::dumpReturn, 0, {}}, [](Pmc10& d) { d.sendCommand("ENDMIDIDATADUMPCOMPLETE", false); }},
        {{Procedure::factoryReset, 0, {}}, [](Pmc10& d) { d.sendCommand("RESETCOMPLETE", false); }},
        {{Procedure::compoundCommand, 0, "EDITPATCHNAME"}, [](Pmc10& d) { d.sendCommand("EDITPATCHNAME", false); }},
    };
    for (const auto& [procedure, direct] : rows) {
        fakeport::clearEvents();
        direct(device);
        const std::vector<std::string> expected = fakeport::events();
        fakeport::clearEvents();
        backend.postProcedure(procedure);
        worker.waitUntilIdle();
        EXPECT_EQ(fakeport::events(), expected) << procedure.kind;
    }
}

} // namespace
