#pragma once

#include "MidiPort.h"
#include "Procedure.h"
#include "TransferReport.h"

#include <functional>
#include <string>
#include <vector>

// What the web panel needs from the device side: it posts actions, which run
// one at a time in the order they came, and watches the state. Every call
// returns at once; nothing here touches a port on the caller's thread.

enum class PortCondition {
    ok,
    noPort,   // never opened, or refused
    portLost, // a write failed on the open port
};

// The setup's backup and restore through the MIDI port.
struct MidiState {
    std::string port;        // the MIDI port a backup would use, "" when none is found
    std::string problem;     // why none is, "" when one is
    TransferStatus transfer; // the backup or restore under way, or the last one
    std::string backupName;  // the name the kept backup is offered under, "" for none
};

struct PanelState {
    std::string heldKey;              // the word on the cap of the key held now, "" for none
    std::string running;              // what runs now, as the user would name it; "" for nothing
    std::vector<std::string> waiting; // what waits, first to run first
    std::string portName;             // the port in use, "" when there is none
    PortCondition port = PortCondition::noPort;
    std::string reason;               // why the port cannot be used; "" when it works
    MidiState midi;                   // the setup's backup and restore
};

struct PortEntry {
    std::string spec;    // the name to open it by
    std::string details; // what identifies it, for the user
};

struct CompoundCommand {
    std::string word;
    std::string expansion;
};

// A file checked for a restore, held until the user's word.
struct RestoreOffer {
    int upload = 0;      // what startRestore names it by
    std::string port;    // the MIDI port it would go to
    std::string problem; // why it cannot be sent, "" when it can
};

// The backup kept for the user to take; an empty name for none.
struct BackupFile {
    std::string name;
    std::string content;
};

class PanelBackend {
public:
    using StateListener = std::function<void(const PanelState&)>;
    using PortsDone = std::function<void(std::vector<PortEntry> found, std::string whereToLook)>;
    using SwitchDone = std::function<void(std::string problem)>;
    using OfferDone = std::function<void(RestoreOffer offer)>;

    virtual ~PanelBackend() = default;

    // Lines of words, each as one keysend call, already checked whole with
    // the script rules; one action for all of them.
    virtual void postWords(std::vector<std::vector<std::string>> lines) = 0;
    virtual void postProcedure(const Procedure& procedure) = 0;
    // Ends the action under way after the stroke it is in, lines idle, and
    // drops what waits; cancels the backup or restore under way too. Later
    // actions run as usual.
    virtual void stop() = 0;
    // Opens the port again, as an action in turn.
    virtual void reopenPort() = 0;

    // The ports found now; done is called once, on any thread.
    virtual void listPorts(PortsDone done) = 0;
    // Opens the port named in place of the one in use, after the action under
    // way, and once it works saves it in the user's settings file. done gets
    // what went wrong ("" when it works and was saved), once, on any thread.
    virtual void useAndSavePort(const std::string& spec, SwitchDone done) = 0;

    // The setup's backup and restore, one at a time, beside the actions:
    // each start returns "" when it started, else why not.
    virtual std::string startBackup() = 0;
    // Holds the messages of a file checked whole, called source, in place of
    // one held before; done gets the MIDI port they would go to, once, on
    // any thread.
    virtual void offerRestore(std::vector<MidiBytes> messages, std::string source, OfferDone done) = 0;
    // Sends the file held under that number, paced; presses no key.
    virtual std::string startRestore(int upload) = 0;
    // Ends the backup or restore under way its own way: a backup walks back.
    virtual void cancelTransfer() = 0;
    virtual BackupFile keptBackup() const = 0;

    // The vocabulary's compound commands, in the order the page offers them.
    virtual std::vector<CompoundCommand> compoundCommands() const = 0;

    virtual PanelState state() const = 0;
    // Called with every change of the state, on any thread; an empty
    // listener for none. Once this returns, the previous listener is not
    // called again and no call of it is still under way.
    virtual void setStateListener(StateListener listener) = 0;
};
