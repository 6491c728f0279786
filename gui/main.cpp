#include "FailureReport.h"
#include "InterruptGuard.h"
#include "PortAccess.h"
#include "KeypanelMain.h"

int main(int argc, char* argv[])
{
    // The -sim program is the same front end on the simulated port.
    if (SIMULATED_PORT)
        useSimulatedPort();
    leavePortIdleOnInterrupt();
    return runReportingFailures(argc > 0 ? argv[0] : nullptr, [argc, argv] { return runKeypanel(argc, argv); });
}
