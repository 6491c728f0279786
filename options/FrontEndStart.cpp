#include "FrontEndStart.h"

#include "FailureReport.h"
#include "InterruptGuard.h"
#include "OptionActions.h"
#include "ProgramArguments.h"

int runFrontEnd(int argc, char* argv[], const char* fallbackName, int (*run)(int argc, char* argv[]))
{
    leavePortIdleOnInterrupt();
    ProgramArguments arguments(argc, argv);
    const std::string programName =
        programBaseName(arguments.count() > 0 ? arguments.values()[0] : fallbackName);
    return runReportingFailures(programName, [&arguments, run] { return run(arguments.count(), arguments.values()); });
}
