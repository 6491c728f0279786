#include "SetupTransferRun.h"

#include "DeviceAccess.h"
#include "ExitCode.h"
#include "InterruptGuard.h"
#include "MidiPortName.h"
#include "MidiPortUse.h"
#include "PacedSender.h"
#include "SetupBackup.h"
#include "SyxFile.h"
#include "Terminal.h"
#include "TransferReport.h"

#include <iostream>
#include <string>

namespace {

// The progress of a run on one line of standard error, rewritten in place,
// and only for a person at a terminal.
class ProgressLine {
public:
    explicit ProgressLine(bool recording) : recording(recording), shown(standardErrorIsTerminal()) {}
    ~ProgressLine() { finish(); }

    ProgressObserver observer()
    {
        if (!shown)
            return {};
        return [this](const TransferProgress& progress) {
            std::cerr << "\r  " << progressText(progress, recording) << "\033[K" << std::flush;
            written = true;
        };
    }
    void finish()
    {
        if (written)
            std::cerr << "\r\033[K" << std::flush;
        written = false;
    }

private:
    bool recording;
    bool shown;
    bool written = false;
};

bool confirmedOnTerminal(const std::string& question)
{
    std::cerr << question << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

// A signal that cancelled the run ends it once the port is closed, as the
// keys' port is: winmm asks that every device opened be closed, its buffers
// taken back first, and does not say that a process's end does it.
template <typename Port>
void closeBeforeSignalEnds(OpenedMidi<Port>& opened)
{
    opened.port.reset();
    endIfCancelledBySignal();
}

} // namespace

int runSetupBackup(const ProgramOptions& options, const CommandLine& commandLine, MidiPorts& ports, RunDevice& device)
{
    const std::string program = commandName(commandLine);
    const BackupTarget target = checkBackupTarget(options.setupFile, options.force);
    if (target.problem != BackupTarget::Problem::none) {
        std::cerr << program << ": "
                  << backupRefusal(target.message
                                   + (target.problem == BackupTarget::Problem::exists ? "; give --force to replace it"
                                                                                     : ""))
                  << std::endl;
        return exitSetupFileRefused;
    }
    OpenedMidi<MidiInput> input = ports.openInput(chosenMidiPort(options, program));
    if (!input.port)
        return reportMidiFailure(input.failure, program);
    RunDevice* run = readyDevice(device, commandLine);
    if (!run)
        return exitNoPort;

    RecordingLimits limits;
    if (options.idleMs)
        limits.idle = std::chrono::milliseconds(*options.idleMs);
    SteadyClock clock;
    std::atomic<bool> cancel{false};
    SetupBackup backup;
    {
        const CancelOnInterrupt interrupts(cancel);
        ProgressLine progress(true);
        backup = backUpSetup(options.setupFile, options.force, run->worker(), *input.port, clock, limits, cancel,
                             progress.observer());
    }
    if (!backup.result.walkBackFailure.empty())
        std::cerr << program << ": " << walkBackFailureLine(backup.result.walkBackFailure) << std::endl;
    const std::string portName = input.port->name();
    closeBeforeSignalEnds(input);

    switch (backup.step) {
    case SetupBackup::Step::refused:
        std::cerr << program << ": " << backupRefusal(backup.problem) << std::endl;
        return exitSetupFileRefused;
    case SetupBackup::Step::failed:
        std::cerr << program << ": " << backupFailureLine(backup.problem, options.setupFile) << std::endl;
        return checkedExitStatus(*run, commandLine, exitTransferFailed);
    case SetupBackup::Step::written:
        break;
    }
    std::cout << backedUpLine(backup.result.recording, portName) << " to " << options.setupFile << std::endl;
    return checkedExitStatus(*run, commandLine, exitDone);
}

int runSetupRestore(const ProgramOptions& options, const CommandLine& commandLine, MidiPorts& ports)
{
    const std::string program = commandName(commandLine);
    // A file that cannot be sent is said first: --yes would not help it.
    const SyxContent content = readSyxFile(options.setupFile);
    if (!content.problem.empty()) {
        std::cerr << program << ": " << restoreRefusal(content.problem) << std::endl;
        return exitSetupFileRefused;
    }
    const bool asking = !options.yes;
    if (asking && !standardInputIsTerminal()) {
        std::cerr << program << ": --restore asks before it sends, and standard input is no terminal: give --yes"
                  << " to send without asking (see " << program << " --help)" << std::endl;
        return exitUsage;
    }
    OpenedMidi<MidiOutput> output = ports.openOutput(chosenMidiPort(options, program));
    if (!output.port)
        return reportMidiFailure(output.failure, program);

    if (asking
        && !confirmedOnTerminal(restoreQuestion(content.messages.size(), totalBytes(content.messages),
                                                options.setupFile, output.port->name()))) {
        std::cerr << program << ": nothing was sent" << std::endl;
        return exitNotConfirmed;
    }

    RestorePacing pacing;
    if (options.gapMs)
        pacing.gap = std::chrono::milliseconds(*options.gapMs);
    SteadyClock clock;
    std::atomic<bool> cancel{false};
    RestoreResult result;
    {
        const CancelOnInterrupt interrupts(cancel);
        ProgressLine progress(false);
        result = sendPaced(*output.port, clock, content.messages, pacing, cancel, progress.observer());
    }
    const std::string portName = output.port->name();
    closeBeforeSignalEnds(output);
    const std::string endLine = restoreEndLine(result, content.messages.size(), options.setupFile, portName);
    if (!result.failure.empty()) {
        std::cerr << program << ": " << endLine << std::endl;
        return exitTransferFailed;
    }
    std::cout << endLine << std::endl;
    return exitDone;
}
