#pragma once

#include "Clock.h"
#include "LatestOnWindowThread.h"
#include "MidiPorts.h"
#include "SetupTransferRunner.h"
#include "TransferWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DeviceWorker;

// File > Back Up PMC10 Setup… and Restore PMC10 Setup…: a .syx file chosen,
// the MIDI port looked for, and the run handed to the transfer runner, whose
// status the transfer window shows. Everything the user could get wrong is
// said before any key is pressed or any byte sent. Every call is made on the
// window's thread.
class SetupTransfers {
public:
    using ChosenMidiPort = std::function<std::string()>;

    // The worker must outlive the transfers. midiPort gives the user's choice of MIDI port ("" for
    // the only one there is); it is asked when a backup or restore first
    // needs it, so that its settings are read then and not at every start.
    SetupTransfers(DeviceWorker& worker, ChosenMidiPort midiPort, const Fl_Window& mainWindow);
    // Hears no more from the runner, then ends a run under way its own way
    // (a backup walks back) and waits for it.
    ~SetupTransfers();
    SetupTransfers(const SetupTransfers&) = delete;
    SetupTransfers& operator=(const SetupTransfers&) = delete;

    // ended, when given, is called on the window's thread once the backup
    // has ended, however it ended, or once it did not start.
    void backUp(std::function<void()> ended = {});
    void restore();

private:
    SetupTransferRunner& runner();
    void tellBackupEnded();

    DeviceWorker& worker;
    const ChosenMidiPort midiPort;
    const Fl_Window& mainWindow;
    const std::unique_ptr<MidiPorts> midiPorts = systemMidiPorts();
    SteadyClock clock;
    TransferWindow window;
    LatestOnWindowThread<TransferStatus> latest;
    std::function<void()> backupEnded;
    std::optional<SetupTransferRunner> made; // goes first, while the rest is there
};
