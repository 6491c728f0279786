#include "FailureReport.h"

#include "ExitCode.h"

#include <exception>
#include <iostream>

int runReportingFailures(const std::string& program, const std::function<int()>& work)
{
    try {
        return work();
    } catch (const std::exception& failure) {
        std::cerr << program << ": " << failure.what() << std::endl;
    } catch (...) {
        std::cerr << program << ": failed for a reason not known" << std::endl;
    }
    return exitUnforeseen;
}
