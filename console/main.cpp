#include "FailureReport.h"
#include "InterruptGuard.h"
#include "OptionActions.h"
#include "KeysendMain.h"
#include "ProgramArguments.h"

int main(int argc, char* argv[])
{
    leavePortIdleOnInterrupt();
    ProgramArguments arguments(argc, argv);
    const std::string programName =
        programBaseName(arguments.count() > 0 ? arguments.values()[0] : "keysend");
    return runReportingFailures(programName, [&arguments] {
        return runKeysend(arguments.count(), arguments.values());
    });
}
