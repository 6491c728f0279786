#include "CommandLine.h"

CommandLine::CommandLine(int argc, const char* const argv[])
    : name(argc > 0 && argv[0] ? argv[0] : "")
    , words(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv)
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
