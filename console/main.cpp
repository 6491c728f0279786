#include "InterruptGuard.h"
#include "KeysendMain.h"

int main(int argc, char* argv[])
{
    leavePortIdleOnInterrupt();
    return runKeysend(argc, argv);
}
