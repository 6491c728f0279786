#include "BackupProcedure.h"
#include "CoreTestSupport.h"
#include "DeviceBackend.h"
#include "DeviceWorker.h"
#include "FakeMidi.h"
#include "Pmc10.h"
#include "WorkerHold.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::string>;

// The web panel's backend on a device over the fake port, and the fake MIDI
// ports.
class Backend : public ::testing::Test {
protected:
    void SetUp() override { fakeport::clearEvents(); }
    // The backend's own threads may still tell it a state.
    void TearDown() override { backend.setStateListener({}); }

    // Waits for a state the listener is told that meets the condition.
    PanelState stateWhere(const std::function<bool(const PanelState&)>& condition)
    {
        std::unique_lock<std::mutex> lock(toldMutex);
        std::size_t next = 0;
        for (;;) {
            for (; next < told.size(); ++next)
                if (condition(told[next]))
                    return told[next];
            toldChanged.wait(lock);
        }
    }
    void listen()
    {
        backend.setStateListener([this](const PanelState& state) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.push_back(state);
            toldChanged.notify_all();
        });
    }

    StreamCapture output{std::cout};
    Pmc10 device{fakeport::open(), fakeport::opener()};
    DeviceWorker worker{device};
    FakeClock clock;
    FakeMidiInput input{clock};
    FakeMidiOutput midiOut{clock};
    FakeMidiPorts ports{input, midiOut};
    SetupTransferRunner transfers{worker, ports, clock, ""};
    DeviceBackend backend{worker, transfers, false};
    std::mutex toldMutex;
    std::condition_variable toldChanged;
    std::vector<PanelState> told;
};

bool ended(const PanelState& state)
{
    return state.midi.transfer.phase == TransferStatus::Phase::succeeded
        || state.midi.transfer.phase == TransferStatus::Phase::failed;
}

TEST_F(Backend, WordLinesRunAsKeysendRunsThemUnderOneLabel)
{
    WorkerHold hold(worker);
    backend.postWords({{"r", "editpatchnr"}, {"pmcchannel", "3"}, {"menu"}});
    EXPECT_EQ(backend.state().waiting, (Labels{"r editpatchnr | pmcchannel 3 | menu"}));
    hold.release();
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
    WorkerHold hold(worker);
    std::vector<std::string> answers;
    backend.useAndSavePort("/dev/parport0", [&answers](std::string problem) { answers.push_back(problem); });
    backend.postProcedure({Procedure::channel, 5, {}});
    EXPECT_EQ(backend.state().waiting, (Labels{"use the port /dev/parport0", "channel 5"}));
    backend.stop();
    EXPECT_TRUE(backend.state().waiting.empty());
    hold.release();
    worker.waitUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers.front().find("not saved"), std::string::npos) << answers.front();
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
}

TEST_F(Backend, APortThatDoesNotOpenLeavesTheWorkingOneInUse)
{
    fakeport::setMissingPort("/dev/parport7", "cannot open /dev/parport7: No such file or directory");
    ASSERT_TRUE(device.openPort("/dev/parport0"));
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

TEST_F(Backend, ABackupIsShownAsItGoesAndItsFileKeptUnderItsTime)
{
    fakeport::clearEvents();
    device.sendCommand(dumpStartCommand, false);
    device.sendCommand(dumpEndCommand, false);
    const std::string walks = strokes(fakeport::events());
    fakeport::clearEvents();
    listen();
    input.arrive(std::chrono::milliseconds(1), {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7});

    ASSERT_EQ(backend.startBackup(), "");
    const PanelState end = stateWhere(ended);

    EXPECT_EQ(end.midi.transfer.text, "backed up 2 messages, 7 bytes in 1.0 s from hw:CARD=Fake,DEV=0");
    EXPECT_TRUE(std::regex_match(end.midi.backupName, std::regex("pmc10-setup-[0-9]{8}-[0-9]{6}\\.syx")))
        << end.midi.backupName;
    EXPECT_EQ(strokes(fakeport::events()), walks);
    const BackupFile file = backend.keptBackup();
    EXPECT_EQ(file.name, end.midi.backupName);
    EXPECT_EQ(file.content, std::string("\xF0\x01\xF7\xF0\x02\x03\xF7", 7));
    EXPECT_EQ(stateWhere([](const PanelState& state) { return !state.midi.port.empty(); }).midi.port,
              "hw:CARD=Fake,DEV=0");
}

TEST_F(Backend, OnlyTheFileOfferedLastIsSentAndOnlyOnce)
{
    const auto offer = [this](std::vector<MidiBytes> messages, const std::string& source) {
        // The answer's promise stays with the call that keeps it.
        auto answer = std::make_shared<std::promise<RestoreOffer>>();
        std::future<RestoreOffer> offered = answer->get_future();
        backend.offerRestore(std::move(messages), source, [answer](RestoreOffer made) { answer->set_value(made); });
        return offered.get();
    };
    listen();
    const RestoreOffer first = offer({{0xF0, 0x01, 0xF7}}, "a.syx");
    const RestoreOffer second = offer({{0xF0, 0x02, 0xF7}, {0xF0, 0x03, 0xF7}}, "b.syx");
    EXPECT_EQ(second.port, "hw:CARD=Fake,DEV=0");
    EXPECT_EQ(second.problem, "");

    const std::string gone = "that file is no longer held for a restore: choose it again";
    EXPECT_EQ(backend.startRestore(first.upload), gone);
    ASSERT_EQ(backend.startRestore(second.upload), "");
    const PanelState end = stateWhere(ended);

    EXPECT_EQ(end.midi.transfer.text, "restored 2 messages, 6 bytes in 0.2 s from b.syx to hw:CARD=Fake,DEV=0");
    ASSERT_EQ(midiOut.written.size(), 2u);
    EXPECT_EQ(midiOut.written[0].second, (MidiBytes{0xF0, 0x02, 0xF7}));
    EXPECT_EQ(backend.startRestore(second.upload), gone);
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
}

TEST_F(Backend, WithoutAMidiInterfaceNothingIsOfferedAndThePageSaysWhy)
{
    const std::string failure = "no MIDI interface with an input found: connect one";
    ports.fail({MidiProblem::noInterface, failure});
    auto answer = std::make_shared<std::promise<RestoreOffer>>();
    std::future<RestoreOffer> offered = answer->get_future();
    backend.offerRestore({{0xF0, 0xF7}}, "a.syx", [answer](RestoreOffer made) { answer->set_value(made); });
    const RestoreOffer offer = offered.get();
    EXPECT_EQ(offer.problem, "no MIDI interface with an output found: connect one (a USB MIDI interface shows up at once)");
    EXPECT_EQ(backend.startRestore(offer.upload), "that file is no longer held for a restore: choose it again");

    listen();
    ASSERT_EQ(backend.startBackup(), "");
    EXPECT_EQ(stateWhere(ended).midi.transfer.text, failure);
    const PanelState after = stateWhere([](const PanelState& state) { return !state.midi.problem.empty(); });
    EXPECT_EQ(after.midi.problem, "no MIDI interface with an input found: connect one (a USB MIDI interface shows up at once)");
    EXPECT_EQ(after.midi.port, "");
}

} // namespace
