#pragma once

#include <string>

struct StartupSample {
    double toFirstWriteMs;     // from just before the spawn to the first write seen
    double initToFirstWriteMs; // the program's own trace: port opened to first write
};

// Starts "program menu" once with its trace going into a FIFO in directory and
// times the first port write as the parent sees it arrive. Reading the FIFO
// adds the parent's wake-up to the figure, so it errs on the long side.
StartupSample timeStartup(const std::string& program, const std::string& directory);
