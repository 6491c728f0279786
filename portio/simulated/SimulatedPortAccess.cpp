// A port that needs no hardware: every write becomes one trace line
// "<microseconds since initialisation> 0x378 0x<byte>", written to the file
// named by PMC10_SIM_TRACE, or to standard error without it.
// PMC10_SIM_FAIL=1 makes initialisation fail, as a missing port would.

#include "PortAccess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

int traceFd = -1;
bool traceFdOwned = false;
timespec start{};
std::string failure;

// Formats with plain arithmetic and writes with one write(2), so that the
// interrupt handlers may call it.
void appendDecimal(char*& out, unsigned long long value)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
}

// Lower-case hex without leading zeros, but at least minDigits digits.
void appendHex(char*& out, unsigned value, int minDigits)
{
    char digits[8];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < minDigits);
    while (count > 0)
        *out++ = digits[--count];
}

unsigned long long microsecondsSinceStart()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long micros = (now.tv_sec - start.tv_sec) * 1000000LL + (now.tv_nsec - start.tv_nsec) / 1000;
    return micros < 0 ? 0 : static_cast<unsigned long long>(micros);
}

} // namespace

bool InitializeWinIo()
{
    const char* fail = std::getenv("PMC10_SIM_FAIL");
    if (fail && std::strcmp(fail, "1") == 0) {
        failure = "the simulated port was told to fail (PMC10_SIM_FAIL=1)";
        return false;
    }
    const char* tracePath = std::getenv("PMC10_SIM_TRACE");
    if (tracePath) {
        traceFd = open(tracePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (traceFd < 0) {
            failure = std::string("cannot open the trace file ") + tracePath + ": " + std::strerror(errno);
            return false;
        }
        traceFdOwned = true;
    } else {
        traceFd = STDERR_FILENO;
    }
    clock_gettime(CLOCK_MONOTONIC, &start);
    return true;
}

bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t /*size*/)
{
    if (traceFd < 0)
        return false;
    char line[64];
    char* out = line;
    appendDecimal(out, microsecondsSinceStart());
    *out++ = ' ';
    *out++ = '0';
    *out++ = 'x';
    appendHex(out, portAddress, 1);
    *out++ = ' ';
    *out++ = '0';
    *out++ = 'x';
    appendHex(out, value & 0xFF, 2);
    *out++ = '\n';
    return write(traceFd, line, static_cast<std::size_t>(out - line)) == out - line;
}

void ShutdownWinIo()
{
    if (traceFdOwned)
        close(traceFd);
    traceFd = -1;
    traceFdOwned = false;
}

std::string portAccessFailure()
{
    return failure;
}
