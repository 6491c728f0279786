#include "SystemTexts.h"

namespace systemtext {

const char* const portDefaults = "                              %APPDATA%\\keysend\\keysend.conf, else in\n"
                                 "                              %PROGRAMDATA%\\keysend\\keysend.conf, else the\n"
                                 "                              parallel port at 0x378 (port I/O driver).\n";

const char* const automaticPort = "the parallel port at 0x378, through the port I/O driver (inpoutx64.dll)";

const char* const examplePort = "io:0x378";

const char* const portAccess[5] = {
    "  A parallel port is written through a port I/O driver (inpoutx64.dll),",
    "  where WinIO was used to allow access to the parallel port on Win2K;",
    "  an FTDI USB board through FTDI's D2XX driver, installed with the board.",
    "  Questions/Comments: see the README and the manual page keysend(1).",
    "  The drivers and troubleshooting: README, section On Windows.",
};

const char* const stopFromOutside = "Ctrl+C,\n  Ctrl+Break or closing the console ends it with the lines idle.";

} // namespace systemtext
