#pragma once

#include <string>
#include <vector>

// The process arguments as given: the program name and the words after it.
class CommandLine {
public:
    CommandLine(int argc, const char* const argv[]);
    CommandLine(std::string programName, std::vector<std::string> arguments);

    std::string programName() const;
    std::vector<std::string> arguments() const;

private:
    std::string name;
    std::vector<std::string> words;
};
