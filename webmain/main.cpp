#include "InterruptGuard.h"
#include "KeywebMain.h"

int main(int argc, char* argv[])
{
    leavePortIdleOnInterrupt();
    return runKeyweb(argc, argv);
}
