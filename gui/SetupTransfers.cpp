/*
 * Leads the user through a backup or restore: file, MIDI port, any confirmation, then the start of
 * the transfer. A step that fails or is given up ends the attempt before the progress window
 * opens. The runner is made on first use and its statuses pass through latest to that window. Each
 * way a backup can end leads to tellBackupEnded, which posts the caller's callback.
 */
#include "SetupTransfers.h"

#include "SyxFile.h"
#include "TextHelpers.h"
#include "WindowThread.h"

#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <string>
#include <utility>

namespace {

constexpr const char* fileKinds = "MIDI System Exclusive (*.syx)";
// The titles of each item's chooser and message boxes.
constexpr const char* backUpTitle = "Back Up PMC10 Setup";
constexpr const char* restoreTitle = "Restore PMC10 Setup";

// The text goes in as an argument, not as the format, so a percent sign in a path is shown as it
// is.
void tell(const char* title, const std::string& text)
{
    fl_message_title(title);
    fl_alert("%s", sentenceStart(text).c_str());
}

bool agreed(const char* title, const std::string& question, const char* yes)
{
    fl_message_title(title);
    // Button 0 is Cancel, which Escape gives too, so only a deliberate press of the other button
    // returns true.
    return fl_choice("%s", "Cancel", yes, nullptr, sentenceStart(question).c_str()) == 1;
}

// The file a backup goes to, with the user's leave to replace one that is
// there; empty when the user gave up or the file may not be written.
std::string backupTarget(bool& replace)
{
    const char* chosen = fl_file_chooser(backUpTitle, fileKinds, "pmc10.syx");
    if (!chosen)
        return {};
    // Copied at once, because the chooser's result lies in storage that its next use overwrites.
    const std::string path = chosen;
    replace = false;
    BackupTarget target = checkBackupTarget(path, replace);
    if (target.problem == BackupTarget::Problem::exists) {
        if (!agreed(backUpTitle, target.message + ". Replace it?", "Replace"))
            return {};
        replace = true;
        // Checked again with replacing allowed, since the file may still be refused for another
        // reason.
        target = checkBackupTarget(path, replace);
    }
    if (target.problem != BackupTarget::Problem::none) {
        tell(backUpTitle, backupRefusal(target.message));
        return {};
    }
    return path;
}

// A port's problem, and what was not done: after it, or below a list of ports.
std::string portProblem(std::string message, const std::string& notDone)
{
    // A message ending in a newline is a list, so notDone gets a line of its own below it.
    // Otherwise the two are joined: "no port found" becomes "no port found; nothing was sent".
    if (!message.empty() && message.back() == '\n') {
        message.pop_back();
        return message + "\n" + sentenceStart(notDone) + ".";
    }
    return message + "; " + notDone;
}

} // namespace

// The cancel callback uses made without a test: the progress window is begun only after runner()
// has filled it.
SetupTransfers::SetupTransfers(DeviceWorker& worker, ChosenMidiPort midiPort, const Fl_Window& mainWindow)
    : worker(worker)
    , midiPort(std::move(midiPort))
    , mainWindow(mainWindow)
    , window([this] { made->cancel(); })
    , latest([this](const TransferStatus& status) {
        window.showStatus(status);
        if (status.kind == TransferStatus::Kind::backup && status.phase != TransferStatus::Phase::running)
            tellBackupEnded();
    })
{
}

// The listener refers to this object, so it is taken away before the members go. Without a
// transfer there may be no runner.
SetupTransfers::~SetupTransfers()
{
    if (made)
        made->setListener({});
}

void SetupTransfers::backUp(std::function<void()> ended)
{
    // Stored before the first question, because giving up there must already report the end.
    backupEnded = std::move(ended);
    bool replace = false;
    const std::string path = backupTarget(replace);
    if (path.empty()) {
        tellBackupEnded();
        return;
    }
    const MidiPortChoice port = runner().choosePort(MidiDirection::input);
    if (!port.port) {
        tell(backUpTitle, portProblem(port.failure.message, "nothing was pressed"));
        tellBackupEnded();
        return;
    }
    // An empty refusal means that the backup has started; from then on its end is reported by the
    // status handler in the constructor.
    const std::string refusal = runner().startBackup({}, ChosenBackupFile{path, replace});
    if (!refusal.empty()) {
        tell(backUpTitle, refusal);
        tellBackupEnded();
        return;
    }
    window.begin(TransferStatus::Kind::backup, path, port.port->name, mainWindow);
}

// The file is read before a port is chosen, so an unusable file ends the restore without needing
// one.
void SetupTransfers::restore()
{
    const char* chosen = fl_file_chooser(restoreTitle, fileKinds, nullptr);
    if (!chosen)
        return;
    const std::string path = chosen;
    SyxContent content = readSyxFile(path);
    if (!content.problem.empty()) {
        tell(restoreTitle, restoreRefusal(content.problem));
        return;
    }
    const MidiPortChoice port = runner().choosePort(MidiDirection::output);
    if (!port.port) {
        tell(restoreTitle, portProblem(port.failure.message, "nothing was sent"));
        return;
    }
    const std::string& portName = port.port->name;
    if (!agreed(restoreTitle,
                restoreQuestion(content.messages.size(), totalBytes(content.messages), path, portName), "Send"))
        return;
    // The messages are moved away only here, after the question has used their count and size.
    const std::string refusal = runner().startRestore(std::move(content.messages), path, portName);
    if (!refusal.empty()) {
        tell(restoreTitle, refusal);
        return;
    }
    window.begin(TransferStatus::Kind::restore, path, portName, mainWindow);
}

// From the event loop, so that what it asks runs outside the caller.
void SetupTransfers::tellBackupEnded()
{
    // The exchange empties backupEnded, so a second call for the same backup does nothing.
    if (backupEnded)
        onWindowThread(std::exchange(backupEnded, nullptr));
}

SetupTransferRunner& SetupTransfers::runner()
{
    // The user's choice of MIDI port is fetched once, when the runner is made; later transfers use
    // the same runner.
    if (!made) {
        made.emplace(worker, *midiPorts, clock, midiPort());
        made->setListener([this](const TransferStatus& status) { latest.offer(status); });
    }
    return *made;
}
