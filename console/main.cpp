#include "FailureReport.h"
#include "InterruptGuard.h"
#include "OptionActions.h"
#include "KeysendMain.h"

int main(int argc, char* argv[])
{
    leavePortIdleOnInterrupt();
    const std::string programName = programBaseName(argc > 0 && argv[0] ? argv[0] : "keysend");
    return runReportingFailures(programName, [argc, argv] { return runKeysend(argc, argv); });
}
