#include "FailureReport.h"
#include "InterruptGuard.h"
#include "OptionActions.h"
#include "KeypanelMain.h"

int main(int argc, char* argv[])
{
    leavePortIdleOnInterrupt();
    const std::string programName = programBaseName(argc > 0 && argv[0] ? argv[0] : "keypanel");
    return runReportingFailures(programName, [argc, argv] { return runKeypanel(argc, argv); });
}
