#include "InterruptGuard.h"
#include "PanelApp.h"

int main()
{
    leavePortIdleOnInterrupt();
    PanelApp app;
    return app.run();
}
