#include "CommandLine.h"

#include <utility>

CommandLine::CommandLine(int argc, const char* const argv[])
    : name(argc > 0 && argv[0] ? argv[0] : "")
    , words(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv)
{
}

CommandLine::CommandLine(std::string programName, std::vector<std::string> arguments)
    : name(std::move(programName))
    , words(std::move(arguments))
{
}

std::string CommandLine::programName() const
{
    return name;
}

std::vector<std::string> CommandLine::arguments() const
{
    return words;
}
