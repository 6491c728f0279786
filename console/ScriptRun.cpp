#include "ScriptRun.h"

#include "DeviceAccess.h"
#include "ExitCode.h"
#include "InterruptGuard.h"
#include "KeyNaming.h"
#include "LineCheck.h"
#include "Pmc10.h"
#include "Request.h"
#include "Script.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace {

const std::string standardInputPath = "-";
const std::string standardInputName = "<stdin>";

std::string placeOf(const std::string& scriptName, const ScriptLine& line)
{
    return scriptName + ":" + std::to_string(line.number) + ": ";
}

// Reports every problem of every line; true when there were none.
bool checkScript(const std::string& scriptName, const std::vector<ScriptLine>& lines, bool inputHoldsScript)
{
    bool clean = true;
    for (const ScriptLine& line : lines) {
        for (const LineProblem& problem : problemsWithLine(line.words, inputHoldsScript)) {
            std::cerr << placeOf(scriptName, line) << problem.message << std::endl;
            clean = false;
        }
    }
    return clean;
}

// The line a signal handler or a lost port leaves behind: where the run stopped.
std::string stopNote(const std::string& scriptName, const ScriptLine& line)
{
    return placeOf(scriptName, line) + "the run stopped on this line: " + joinWords(line.words.begin(), line.words.end())
        + "\n";
}

// Keeps the note of the line under way for the signal handlers, and takes it
// away before the text goes.
class InterruptNote {
public:
    InterruptNote() = default;
    ~InterruptNote() { setInterruptNote(nullptr); }
    InterruptNote(const InterruptNote&) = delete;
    InterruptNote& operator=(const InterruptNote&) = delete;

    void set(std::string note)
    {
        setInterruptNote(nullptr);
        text = std::move(note);
        setInterruptNote(text.c_str());
    }
    const std::string& current() const { return text; }

private:
    std::string text;
};

// Runs the checked lines in order until one fails or the port is lost.
int runLines(const CommandLine& process, const std::string& scriptName, const std::vector<ScriptLine>& lines,
             bool verbose)
{
    Pmc10* device = readyDevice(process);
    if (!device)
        return exitNoPort;
    std::optional<KeyNaming> keyNaming;
    if (verbose)
        keyNaming.emplace(*device);

    InterruptNote note;
    int status = exitDone;
    for (const ScriptLine& line : lines) {
        note.set(stopNote(scriptName, line));
        if (verbose)
            std::cerr << placeOf(scriptName, line) << joinWords(line.words.begin(), line.words.end()) << std::endl;
        status = carryOut(CommandLine(process.programName(), line.words));
        if (status != exitDone || device->isPortLost())
            break;
    }
    status = checkedExitStatus(process, status);
    if (status == exitPortLost)
        std::cerr << note.current() << std::flush;
    return status;
}

} // namespace

int runScript(const std::string& programName, const std::string& path, bool verbose)
{
    const CommandLine process(programName, {});
    const bool fromInput = path == standardInputPath;
    const std::string scriptName = fromInput ? standardInputName : path;
    std::ifstream file;
    if (!fromInput)
        file.open(path);
    std::istream& text = fromInput ? std::cin : file;
    const std::vector<ScriptLine> lines = text ? readScript(text) : std::vector<ScriptLine>();
    if (!text.eof()) {
        std::cerr << commandName(process) << ": cannot read " << scriptName << ": " << std::strerror(errno)
                  << std::endl;
        return exitUsage;
    }

    if (!checkScript(scriptName, lines, fromInput))
        return exitUsage;
    return runLines(process, scriptName, lines, verbose);
}
