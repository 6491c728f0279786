#include "SystemTexts.h"

namespace systemtext {

const char* const portDefaults = "                              $XDG_CONFIG_HOME/keysend/keysend.conf (default\n"
                                 "                              ~/.config/keysend/keysend.conf), else in\n"
                                 "                              /etc/keysend.conf, else the\n"
                                 "                              parallel port at 0x378 (ppdev, else direct I/O).\n";

const char* const automaticPort = "the parallel port at 0x378, through ppdev, else direct I/O";

const char* const examplePort = "/dev/parport0";

const char* const portAccess[5] = {
    "  The port is written through the Linux ppdev driver (/dev/parport*),",
    "  or through direct I/O when run as root, where WinIO was used on Windows",
    "  to allow access to the parallel port on Win2K.",
    "  Questions/Comments: see the README and the manual page keysend(1).",
    "  Permissions, the ppdev module and troubleshooting: README, section Troubleshooting.",
};

const char* const stopFromOutside = "a signal\n  ends it with the lines idle.";

} // namespace systemtext
