#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// One run of a built program as a user would start it: arguments, environment
// additions, and standard input (a text, or closed altogether). Unless the
// environment names them, the settings files are empty places of the run's own.
struct ProgramRequest {
    std::string program;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::optional<std::string> input; // nullopt: standard input is closed
};

struct ProgramResult {
    int status = -1; // the exit code, or 128 + signal as a shell shows it
    std::string output;
    std::string errors;
};

// A running program; waits for it (and reads its output) in finish().
class RunningProgram {
public:
    explicit RunningProgram(const ProgramRequest& request);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void signal(int signalNumber) const;
    ProgramResult finish();

private:
    int pid = -1;
    std::string outputPath;
    std::string errorPath;
    std::string inputPath;
};

ProgramResult runProgram(const ProgramRequest& request);

// A fresh empty directory for one test's files, removed with the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    std::string path(const std::string& name) const;

private:
    std::string root;
};

std::string readFile(const std::string& path);
