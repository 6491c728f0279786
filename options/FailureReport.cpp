#include "FailureReport.h"

#include "ExitCode.h"
#include "OptionActions.h"

#include <exception>
#include <iostream>
#include <string>

int runReportingFailures(const char* programPath, const std::function<int()>& work)
{
    const std::string program = programBaseName(programPath ? programPath : "");
    try {
        return work();
    } catch (const std::exception& failure) {
        std::cerr << program << ": " << failure.what() << std::endl;
    } catch (...) {
        std::cerr << program << ": failed for a reason not known" << std::endl;
    }
    return exitUnforeseen;
}
