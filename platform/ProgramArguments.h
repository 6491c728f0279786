#pragma once

#include <string>
#include <vector>

// The program's arguments as UTF-8, as the rest of the program reads text,
// whatever form the system hands them over in; made at the start of main(),
// which also readies the console to show UTF-8 text.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int count() const { return static_cast<int>(texts_.size()); }
    // argv as main() takes it, ending in a null pointer.
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};
