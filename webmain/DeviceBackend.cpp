#include "DeviceBackend.h"

#include "PortKinds.h"
#include "PortSwitch.h"
#include "PortSetting.h"
#include "Pmc10.h"
#include "LineInterpreter.h"
#include "Vocabulary.h"

#include <memory>
#include <utility>

namespace {

std::string joined(const std::vector<std::string>& words, const char* separator)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : separator) + word;
    return text;
}

// One line of words as keysend runs it; the page takes only the lines that
// walk keys. It has no place for rd's way back either: it walks back as r.
void runLine(Pmc10& device, const std::vector<std::string>& words)
{
    LineAction action = interpretLine(words);
    action.showReturnPath = false;
    walkLine(device, action);
}

// Answers a port switch exactly once: with its outcome, or, when Stop drops
// the action before it runs, with that.
class SwitchReply {
public:
    explicit SwitchReply(PanelBackend::SwitchDone done)
        : done(std::move(done))
    {
    }
    ~SwitchReply()
    {
        if (done)
            done("stopped before the port was switched; the port was not saved");
    }
    SwitchReply(const SwitchReply&) = delete;
    SwitchReply& operator=(const SwitchReply&) = delete;

    void operator()(const std::string& problem)
    {
        const PanelBackend::SwitchDone answer = std::move(done);
        done = nullptr;
        answer(problem);
    }

private:
    PanelBackend::SwitchDone done;
};

// Shows the MIDI port chosen, or why there is none; false when midi showed
// that already.
bool showMidiPort(MidiState& midi, const MidiPortChoice& choice)
{
    const std::string port = choice.port ? choice.port->name : std::string();
    const std::string problem = choice.port ? std::string() : choice.failure.message;
    if (port == midi.port && problem == midi.problem)
        return false;
    midi.port = port;
    midi.problem = problem;
    return true;
}

} // namespace

PanelState panelStateOf(const WorkerState& state)
{
    PanelState panel;
    panel.heldKey = state.heldKeyWord;
    panel.running = state.running;
    panel.waiting = state.waiting;
    panel.portName = state.port.isDown() ? std::string() : state.port.name;
    panel.port = state.port.mark == PortState::Mark::working ? PortCondition::ok
        : state.port.mark == PortState::Mark::portLost      ? PortCondition::portLost
                                                            : PortCondition::noPort;
    panel.reason = state.port.isDown() ? state.port.reason : std::string();
    return panel;
}

DeviceBackend::DeviceBackend(DeviceWorker& worker, SetupTransferRunner& transfers, bool simulated)
    : worker(worker)
    , transfers(transfers)
    , simulated(simulated)
{
    told = panelStateOf(worker.state());
    told.midi.transfer = transfers.status();
    showMidiPort(told.midi, transfers.choosePort(MidiDirection::input));
    worker.addObserver(*this);
    transfers.setListener([this](const TransferStatus& status) { transferChanged(status); });
}

DeviceBackend::~DeviceBackend()
{
    transfers.setListener({});
    worker.removeObserver(*this);
    std::lock_guard<std::mutex> lock(choresMutex);
    chores.clear();
}

void DeviceBackend::postWords(std::vector<std::vector<std::string>> lines)
{
    std::vector<std::string> lineTexts;
    for (const std::vector<std::string>& line : lines)
        lineTexts.push_back(joined(line, " "));
    worker.post(joined(lineTexts, " | "), [lines = std::move(lines)](Pmc10& device) {
        for (const std::vector<std::string>& line : lines) {
            if (device.isPortLost())
                return;
            runLine(device, line);
        }
    });
}

void DeviceBackend::postProcedure(const Procedure& procedure)
{
    worker.post(procedureLabel(procedure), [procedure](Pmc10& device) { runProcedure(device, procedure); });
}

void DeviceBackend::stop()
{
    worker.dropWaiting();
    worker.cancel();
    transfers.cancel();
}

void DeviceBackend::reopenPort()
{
    worker.post(reopenPortLabel, [](Pmc10& device) { device.reopenPort(); });
}

void DeviceBackend::runChore(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(choresMutex);
    chores.remove_if([](const std::future<void>& chore) {
        return chore.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    chores.push_back(std::async(std::launch::async, std::move(work)));
}

void DeviceBackend::listPorts(PortsDone done)
{
    runChore([simulated = simulated, done = std::move(done)] {
        std::string whereToLook;
        std::vector<PortEntry> entries;
        for (const FoundPort& port : ::listPorts(simulated, whereToLook))
            entries.push_back({port.spec, port.details});
        done(std::move(entries), std::move(whereToLook));
    });
}

void DeviceBackend::useAndSavePort(const std::string& spec, SwitchDone done)
{
    auto reply = std::make_shared<SwitchReply>(std::move(done));
    worker.post(usePortLabel(spec), [spec, reply](Pmc10& device) {
        const PortUseAndSave outcome = switchAndSavePort(device, spec, [](const PortSwitch& switched) {
            return withOldPortFate(switched.problem, switched, TextLayout::oneLine);
        });
        (*reply)(useAndSaveText(outcome, TextLayout::oneLine));
    });
}

std::string DeviceBackend::startBackup()
{
    return transfers.startBackup();
}

void DeviceBackend::offerRestore(std::vector<MidiBytes> messages, std::string source, OfferDone done)
{
    runChore([this, messages = std::move(messages), source = std::move(source), done = std::move(done)]() mutable {
        const MidiPortChoice choice = transfers.choosePort(MidiDirection::output);
        if (!choice.port) {
            done({0, {}, choice.failure.message});
            return;
        }
        RestoreOffer offer{0, choice.port->name, {}};
        {
            std::lock_guard<std::mutex> lock(heldMutex);
            offer.upload = ++uploads;
            held = HeldRestore{offer.upload, std::move(messages), std::move(source), offer.port};
        }
        done(offer);
    });
}

std::string DeviceBackend::startRestore(int upload)
{
    std::lock_guard<std::mutex> lock(heldMutex);
    if (!held || held->upload != upload)
        return "that file is no longer held for a restore: choose it again";
    const std::string refusal = transfers.startRestore(held->messages, held->source, held->port);
    if (refusal.empty())
        held.reset();
    return refusal;
}

void DeviceBackend::cancelTransfer()
{
    transfers.cancel();
}

BackupFile DeviceBackend::keptBackup() const
{
    const std::optional<KeptBackup> kept = transfers.keptBackup();
    if (!kept)
        return {};
    return {backupFileName(kept->ended), std::string(kept->content.begin(), kept->content.end())};
}

std::vector<CompoundCommand> DeviceBackend::compoundCommands() const
{
    std::vector<CompoundCommand> commands;
    for (const vocabulary::Compound& compound : vocabulary::compoundCommandList())
        commands.push_back({compound.word, compound.expansion});
    return commands;
}

PanelState DeviceBackend::state() const
{
    PanelState state = panelStateOf(worker.state());
    std::lock_guard<std::mutex> lock(toldMutex);
    state.midi = told.midi;
    return state;
}

void DeviceBackend::setStateListener(StateListener newListener)
{
    std::lock_guard<std::mutex> lock(toldMutex);
    listener = std::move(newListener);
}

void DeviceBackend::tell()
{
    if (listener)
        listener(told);
}

// Each source tells its changes in order; the state told holds the latest of
// each, so that none goes back to an older one.
void DeviceBackend::stateChanged(const WorkerState& state)
{
    std::lock_guard<std::mutex> lock(toldMutex);
    MidiState midi = std::move(told.midi);
    told = panelStateOf(state);
    told.midi = std::move(midi);
    tell();
}

void DeviceBackend::transferChanged(const TransferStatus& status)
{
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        // The kept backup changes only as a run starts or ends.
        if (status.phase != told.midi.transfer.phase)
            told.midi.backupName = keptBackup().name;
        told.midi.transfer = status;
        tell();
    }
    if (status.phase != TransferStatus::Phase::running)
        lookForMidiPort();
}

// A state is told only when the port found is another: the page's keys
// hear of nothing else.
void DeviceBackend::lookForMidiPort()
{
    runChore([this] {
        const MidiPortChoice choice = transfers.choosePort(MidiDirection::input);
        std::lock_guard<std::mutex> lock(toldMutex);
        if (showMidiPort(told.midi, choice))
            tell();
    });
}
