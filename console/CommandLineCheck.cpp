#include "CommandLineCheck.h"

#include "DeviceAccess.h"
#include "LineCheck.h"
#include "Pmc10.h"
#include "SpecialWords.h"
#include "TextHelpers.h"

#include <iostream>

namespace {

using Kind = LineProblem::Kind;

// A word that is special only as the first one is unknown anywhere else, as
// it always was on the command line.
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
        break;
    }
    case Kind::missingNumber:
        std::cerr << program << ": " << words.front() << " needs " << findSpecialWord(first)->number->meaning
                  << " as its second argument" << std::endl;
        break;
    case Kind::numberOutOfRange:
        findSpecialWord(first)->number->reportOutOfRange(stringToInt(problem.word));
        break;
    case Kind::malformedNumber:
    case Kind::extraWords:
    case Kind::inputHoldsScript:
        std::cerr << program << ": " << problem.message << std::endl;
        break;
    }
}

} // namespace

bool checkCommandLine(const CommandLine& commandLine)
{
    const std::vector<std::string> words = commandLine.arguments();
    const std::vector<LineProblem> problems = problemsWithLine(words, false);
    if (problems.empty())
        return true;
    const std::string program = commandName(commandLine);
    for (const LineProblem& problem : problems)
        report(program, words, problem);
    std::cerr << program << ": nothing was pressed" << std::endl;
    return false;
}
