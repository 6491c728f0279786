#include "CommandLineCheck.h"

#include "DeviceAccess.h"
#include "LineCheck.h"
#include "LineInterpreter.h"
#include "Pmc10.h"
#include "SpecialWordRules.h"
#include "SpecialWords.h"
#include "TextHelpers.h"

#include <algorithm>
#include <iostream>

namespace {

using Kind = LineProblem::Kind;

// A word that is special only as the first one is unknown anywhere else, as
// it always was on the command line; the script's explanation follows, as do
// the plain words after the lines kept for a number out of range.
void report(const std::string& program, const std::vector<std::string>& words, const LineProblem& problem)
{
    std::string first = words.front();
    toUpperCase(first);
    switch (problem.kind) {
    case Kind::unknownWord:
    case Kind::misplacedWord: {
        std::string word = problem.word;
        toUpperCase(word);
        std::cerr << Pmc10::unknownWordWarning(word) << std::endl;
        if (problem.kind == Kind::misplacedWord)
            std::cerr << program << ": " << problem.message << std::endl;
        break;
    }
    case Kind::missingNumber:
        std::cerr << program << ": " << words.front() << " needs " << findSpecialWordRule(first)->number->meaning
                  << " as its second argument" << std::endl;
        break;
    case Kind::numberOutOfRange:
        reportOutOfRange(interpretLine(words));
        std::cerr << program << ": " << problem.message << std::endl;
        break;
    case Kind::malformedNumber:
    case Kind::extraWords:
    case Kind::inputHoldsScript:
        std::cerr << program << ": " << problem.message << std::endl;
        break;
    }
}

// A word that only prints (cable, commands) presses nothing, and on the
// command line it has always ignored what follows it.
bool ignoredOnCommandLine(const std::vector<std::string>& words, const LineProblem& problem)
{
    std::string first = words.front();
    toUpperCase(first);
    const SpecialWordRule* special = findSpecialWordRule(first);
    return problem.kind == Kind::extraWords && special && !special->pressesKeys;
}

} // namespace

bool checkCommandLine(const CommandLine& commandLine)
{
    const std::vector<std::string> words = commandLine.arguments();
    std::vector<LineProblem> problems = problemsWithLine(words, false);
    problems.erase(std::remove_if(problems.begin(), problems.end(),
                                  [&words](const LineProblem& problem) { return ignoredOnCommandLine(words, problem); }),
                   problems.end());
    if (problems.empty())
        return true;
    const std::string program = commandName(commandLine);
    for (const LineProblem& problem : problems)
        report(program, words, problem);
    std::cerr << program << ": nothing was pressed" << std::endl;
    return false;
}
