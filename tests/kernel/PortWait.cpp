// port-wait: runs a command once the parallel port's data register leaves the
// idle byte, that is when a walk presses its first key. In the test machine it
// starts the PMC10's dump while keysend walks to it, as the device would.
// usage: port-wait COMMAND [ARG...]

#include <cstdio>
#include <sys/io.h>
#include <unistd.h>

namespace {

constexpr unsigned short dataRegister = 0x378;
constexpr unsigned char idle = 0xFF;

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: port-wait COMMAND [ARG...]\n");
        return 2;
    }
    if (ioperm(dataRegister, 1, 1) != 0) {
        std::perror("port-wait: ioperm");
        return 1;
    }
    // A key is held for many milliseconds; a look every one cannot miss it.
    while (inb(dataRegister) == idle)
        usleep(1000);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
