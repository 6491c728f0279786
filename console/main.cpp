#include "FailureReport.h"
#include "InterruptGuard.h"
#include "OptionActions.h"
#include "PortAccess.h"
#include "KeysendMain.h"

int main(int argc, char* argv[])
{
    // The -sim program is the same front end on the simulated port.
    if (SIMULATED_PORT)
        useSimulatedPort();
    leavePortIdleOnInterrupt();
    const std::string programName = programBaseName(argc > 0 && argv[0] ? argv[0] : "keysend");
    return runReportingFailures(programName, [argc, argv] { return runKeysend(argc, argv); });
}
