#include "ScriptRun.h"

#include "DeviceAccess.h"
#include "ExitCode.h"
#include "InterruptGuard.h"
#include "LineCheck.h"
#include "Request.h"
#include "Script.h"
#include "UserText.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

namespace {

const std::string standardInputPath = "-";
const std::string standardInputName = "<stdin>";

std::string placeOf(const std::string& scriptName, const ScriptLine& line)
{
    return scriptName + ":" + std::to_string(line.number) + ": ";
}

// Reports the problems of every line, as many as are listed for one file;
// true when there were none.
bool checkScript(const std::string& scriptName, const std::vector<ScriptLine>& lines, bool inputHoldsScript)
{
    std::vector<std::string> problems;
    for (const ScriptLine& line : lines) {
        for (const LineProblem& problem : problemsWithLine(line.words, inputHoldsScript))
            problems.push_back(placeOf(scriptName, line) + problem.message);
    }
    for (const std::string& problem : listedProblems(problems, scriptName))
        std::cerr << problem << std::endl;
    return problems.empty();
}

// The whole script as read from path, or standard input for "-"; errno when
// it cannot be read.
bool readScriptContents(const std::string& path, std::string& contents, int& error)
{
    if (path != standardInputPath)
        return readWholeFile(path, contents, error);
    contents.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    error = std::cin.bad() ? EIO : 0;
    return !std::cin.bad();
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
int runLines(const CommandLine& process, RunDevice& device, const std::string& scriptName,
             const std::vector<ScriptLine>& lines, bool verbose)
{
    RunDevice* run = readyDevice(device, process);
    if (!run)
        return exitNoPort;
    if (verbose)
        run->nameKeys();

    InterruptNote note;
    int status = exitDone;
    for (const ScriptLine& line : lines) {
        note.set(stopNote(scriptName, line));
        if (verbose)
            std::cerr << placeOf(scriptName, line) << joinWords(line.words.begin(), line.words.end()) << std::endl;
        status = carryOut(CommandLine(process.programName(), line.words), *run);
        if (status != exitDone || run->isPortLost())
            break;
    }
    status = checkedExitStatus(*run, process, status);
    if (status == exitPortLost)
        std::cerr << note.current() << std::flush;
    return status;
}

} // namespace

int runScript(const std::string& programName, RunDevice& run, const std::string& path, bool verbose)
{
    const CommandLine process(programName, {});
    const bool fromInput = path == standardInputPath;
    const std::string scriptName = fromInput ? standardInputName : path;
    std::string contents;
    int error = 0;
    if (!readScriptContents(path, contents, error)) {
        std::cerr << commandName(process) << ": cannot read " << scriptName << ": " << std::strerror(error)
                  << std::endl;
        return exitUsage;
    }
    const std::optional<std::string> text = userText(contents);
    if (!text) {
        std::cerr << commandName(process) << ": " << scriptName << ": " << notTextProblem << std::endl;
        return exitUsage;
    }
    const std::vector<ScriptLine> lines = readScript(*text);

    if (!checkScript(scriptName, lines, fromInput))
        return exitUsage;
    return runLines(process, run, scriptName, lines, verbose);
}
