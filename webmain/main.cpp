#include "FailureReport.h"
#include "InterruptGuard.h"
#include "OptionActions.h"
#include "KeywebMain.h"

int main(int argc, char* argv[])
{
    leavePortIdleOnInterrupt();
    const std::string programName = programBaseName(argc > 0 && argv[0] ? argv[0] : "keyweb");
    return runReportingFailures(programName, [argc, argv] { return runKeyweb(argc, argv); });
}
