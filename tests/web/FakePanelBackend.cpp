/*
 * Stands in for the real backend by turning each request into a line of text and answering at once
 * from values the test has set. Requests go through note(), which stores the line and then tells
 * the watcher; state changes go through changeState(), which stores the state and then tells the
 * listener. One mutex guards the stored values and a second one the listener. Neither is
 * recursive, so note() and changeState() must be called with no lock held.
 */
#include "FakePanelBackend.h"

FakePanelBackend::FakePanelBackend()
{
    current.port = PortCondition::ok;
    current.portName = "simulated port";
}

// The switch has no default, so a compiler can warn when a new kind lacks a name; "?" is left for
// values outside the enumeration.
const char* procedureName(Procedure::Kind kind)
{
    switch (kind) {
    case Procedure::channel: return "channel";
    case Procedure::calibrationStart: return "calibration-start";
    case Procedure::calibrationConfirm: return "calibration-confirm";
    case Procedure::calibrationFinish: return "calibration-finish";
    case Procedure::dumpStart: return "dump-start";
    case Procedure::dumpReturn: return "dump-return";
    case Procedure::factoryReset: return "factory-reset";
    case Procedure::compoundCommand: return "compound-command";
    }
    return "?";
}

std::vector<std::string> FakePanelBackend::calls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return noted;
}

void FakePanelBackend::setCallWatcher(std::function<void(const std::string&)> callWatcher)
{
    std::lock_guard<std::mutex> lock(mutex);
    watcher = std::move(callWatcher);
}

// Copies the watcher under the lock but calls it after unlocking, so a watcher may itself call
// calls() or setCallWatcher() without a deadlock.
void FakePanelBackend::note(const std::string& call)
{
    std::function<void(const std::string&)> told;
    {
        std::lock_guard<std::mutex> lock(mutex);
        noted.push_back(call);
        told = watcher;
    }
    if (told)
        told(call);
}

// The change runs under the mutex, so it must touch only the state it is given and not call back
// into this object. The listener gets a copy after that mutex is released and may call state(),
// but calling setStateListener() or changeState() from it would lock listenerMutex twice on one
// thread.
void FakePanelBackend::changeState(const std::function<void(PanelState&)>& change)
{
    PanelState changed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        change(current);
        changed = current;
    }
    std::lock_guard<std::mutex> lock(listenerMutex);
    if (listener)
        listener(changed);
}

void FakePanelBackend::setPortProblem(const std::string& spec, const std::string& problem)
{
    std::lock_guard<std::mutex> lock(mutex);
    refusedSpec = spec;
    refusal = problem;
}

// Words are joined by spaces and lines by " |": the lines {menu} and {r, editpatchname} become
// "words menu | r editpatchname".
void FakePanelBackend::postWords(std::vector<std::vector<std::string>> lines)
{
    std::string call = "words";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        call += i ? " |" : "";
        for (const std::string& word : lines[i])
            call += " " + word;
    }
    note(call);
}

void FakePanelBackend::postProcedure(const Procedure& procedure)
{
    std::string call = std::string("procedure ") + procedureName(procedure.kind);
    // A number of 0 and an empty word count as absent, so a plain dump start is noted as
    // "procedure dump-start".
    if (procedure.number)
        call += " " + std::to_string(procedure.number);
    if (!procedure.word.empty())
        call += " " + procedure.word;
    note(call);
}

void FakePanelBackend::stop()
{
    note("stop");
}

void FakePanelBackend::reopenPort()
{
    note("reopen");
}

// Answers before it returns, on the caller's thread, as the other methods that take a callback do.
void FakePanelBackend::listPorts(PortsDone done)
{
    note("list ports");
    done({{"/dev/parport0", "PC parallel port"}, {"gpio:gpiochip0", "Raspberry Pi GPIO"}}, "");
}

// On success the listener hears of the new port before done is called; on refusal the state stays
// as it was.
void FakePanelBackend::useAndSavePort(const std::string& spec, SwitchDone done)
{
    note("use port " + spec);
    std::string problem;
    {
        // This lock must end before changeState() below, which takes the same mutex.
        std::lock_guard<std::mutex> lock(mutex);
        if (spec == refusedSpec)
            problem = refusal;
    }
    if (problem.empty()) {
        changeState([&](PanelState& state) {
            state.portName = spec;
            state.port = PortCondition::ok;
            state.reason.clear();
        });
    }
    done(problem);
}

void FakePanelBackend::setTransferRefusal(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    transferRefusal = text;
}

void FakePanelBackend::setRestorePort(const std::string& port, const std::string& problem)
{
    std::lock_guard<std::mutex> lock(mutex);
    restorePort = port;
    restorePortProblem = problem;
}

void FakePanelBackend::setKeptBackup(BackupFile file)
{
    std::lock_guard<std::mutex> lock(mutex);
    kept = std::move(file);
}

std::string FakePanelBackend::startBackup()
{
    // Noted before locking, since note() takes the mutex itself; a refused start is noted too.
    note("backup");
    std::lock_guard<std::mutex> lock(mutex);
    return transferRefusal;
}

void FakePanelBackend::offerRestore(std::vector<MidiBytes> messages, std::string source, OfferDone done)
{
    std::size_t bytes = 0;
    for (const MidiBytes& message : messages)
        bytes += message.size();
    note("offer restore " + std::to_string(messages.size()) + " messages " + std::to_string(bytes) + " bytes from "
         + source);
    RestoreOffer offer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only an accepted offer uses up a number: the first is 1, while a refused one carries 0
        // and leaves the counter alone.
        offer = restorePortProblem.empty() ? RestoreOffer{++offers, restorePort, {}}
                                           : RestoreOffer{0, {}, restorePortProblem};
    }
    done(offer);
}

std::string FakePanelBackend::startRestore(int upload)
{
    note("restore " + std::to_string(upload));
    std::lock_guard<std::mutex> lock(mutex);
    return transferRefusal;
}

void FakePanelBackend::cancelTransfer()
{
    note("cancel transfer");
}

BackupFile FakePanelBackend::keptBackup() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return kept;
}

std::vector<CompoundCommand> FakePanelBackend::compoundCommands() const
{
    return {{"EDITPATCH", "MENU"},
            {"EDITPATCHNR", "EDITPATCH ENTER"},
            {"EDITPATCHNAME", "EDITPATCHNR NEXT"},
            {"SHRNKCOMPLETE", "SHRNKPATCH ENTER"},
            {"RESETCOMPLETE", "PRESSENTERRESET ENTER"}};
}

PanelState FakePanelBackend::state() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

void FakePanelBackend::setStateListener(StateListener newListener)
{
    std::lock_guard<std::mutex> lock(listenerMutex);
    listener = std::move(newListener);
}
