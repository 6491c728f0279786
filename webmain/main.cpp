#include "FailureReport.h"
#include "InterruptGuard.h"
#include "OptionActions.h"
#include "KeywebMain.h"
#include "PortAccess.h"

int main(int argc, char* argv[])
{
    // The -sim program is the same front end on the simulated port.
    if (SIMULATED_PORT)
        useSimulatedPort();
    leavePortIdleOnInterrupt();
    const std::string programName = programBaseName(argc > 0 && argv[0] ? argv[0] : "keyweb");
    return runReportingFailures(programName, [argc, argv] { return runKeyweb(argc, argv); });
}
