#pragma once

enum ExitCode {
    exitDone = 0,
    exitNoPort = 1,
    exitUsage = 2,
};
