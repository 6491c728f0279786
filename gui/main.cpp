#include "InterruptGuard.h"
#include "PortAccess.h"
#include "KeypanelMain.h"

int main(int argc, char* argv[])
{
    // The -sim program is the same front end on the simulated port.
    if (SIMULATED_PORT)
        useSimulatedPort();
    leavePortIdleOnInterrupt();
    return runKeypanel(argc, argv);
}
