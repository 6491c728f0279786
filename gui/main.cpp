#include "InterruptGuard.h"
#include "KeypanelMain.h"

int main(int argc, char* argv[])
{
    leavePortIdleOnInterrupt();
    return runKeypanel(argc, argv);
}
