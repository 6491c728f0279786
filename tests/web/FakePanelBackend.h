#pragma once

#include "PanelBackend.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A backend that runs nothing: it notes every call in words ("words MENU",
// "procedure channel 5", "stop") and reports whatever state the test sets.
// Calls and state changes may come from any thread.
class FakePanelBackend : public PanelBackend {
public:
    FakePanelBackend();

    std::vector<std::string> calls() const;
    // Told of every call as it is noted, on the caller's thread.
    void setCallWatcher(std::function<void(const std::string& call)> watcher);

    // Changes the state and tells the listener.
    void changeState(const std::function<void(PanelState& state)>& change);
    // What useAndSavePort answers for a spec: "" to accept it.
    void setPortProblem(const std::string& spec, const std::string& problem);
    // What the starts of a backup or restore answer: "" to accept them.
    void setTransferRefusal(const std::string& refusal);
    // What offerRestore answers: the port, or the problem.
    void setRestorePort(const std::string& port, const std::string& problem);
    void setKeptBackup(BackupFile file);

    void postWords(std::vector<std::vector<std::string>> lines) override;
    void postProcedure(const Procedure& procedure) override;
    void stop() override;
    void reopenPort() override;
    void listPorts(PortsDone done) override;
    void useAndSavePort(const std::string& spec, SwitchDone done) override;
    // Noted as "backup", "offer restore 2 messages 80 bytes from NAME",
    // "restore 1" and "cancel transfer"; each offer has the next number.
    std::string startBackup() override;
    void offerRestore(std::vector<MidiBytes> messages, std::string source, OfferDone done) override;
    std::string startRestore(int upload) override;
    void cancelTransfer() override;
    BackupFile keptBackup() const override;
    std::vector<CompoundCommand> compoundCommands() const override;
    PanelState state() const override;
    void setStateListener(StateListener listener) override;

private:
    void note(const std::string& call);

    mutable std::mutex mutex;
    std::vector<std::string> noted;
    std::function<void(const std::string&)> watcher;
    PanelState current;
    std::string refusedSpec;
    std::string refusal;
    std::string transferRefusal;
    std::string restorePort = "hw:CARD=Fake,DEV=0";
    std::string restorePortProblem;
    int offers = 0;
    BackupFile kept;
    // Held while the listener is told, so that replacing it waits for the call.
    std::mutex listenerMutex;
    StateListener listener;
};

// The names the API gives the procedures, as the fake notes them.
const char* procedureName(Procedure::Kind kind);
