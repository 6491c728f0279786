// A port that needs no hardware: every write becomes one trace line
// "<microseconds since initialisation> 0x378 0x<byte>", written to the file
// named by PMC10_SIM_TRACE, or to standard error without it.
// PMC10_SIM_FAIL=1 makes initialisation fail, as a missing port would;
// PMC10_SIM_LOSE_AFTER=N makes every write after the Nth fail, as a port that
// is unplugged in the middle of a run would; PMC10_SIM_MISSING=SPEC makes
// the port SPEC fail to open, as one this machine does not have. The port the
// user chose is checked and named, not used.

#include "PortAccess.h"
#include "PortKinds.h"
#include "PortSelection.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

PortSelection selection;
int traceFd = -1;
bool traceFdOwned = false;
timespec start{};
std::string failure;
// Writes left before the port is lost; negative for never.
std::atomic<long> writesLeft{-1};
std::atomic<bool> lost{false};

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

long writesBeforeLoss()
{
    const char* text = std::getenv("PMC10_SIM_LOSE_AFTER");
    if (!text || !*text)
        return -1;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    return *end == '\0' && count >= 0 ? count : -1;
}

} // namespace

// A SPEC is checked as the real programs check it, then only named.
std::string choosePort(const std::string& spec)
{
    return selection.choose(spec);
}

std::string chosenPort()
{
    return selection.spec();
}

void refusePort(const std::string& reason)
{
    selection.refuse(reason);
}

std::string openPortName()
{
    if (traceFd < 0 || lost)
        return {};
    return selection.spec().empty() ? "simulated port" : "simulated port, in place of " + selection.spec();
}

std::string portForms()
{
    return specForms();
}

bool portIsSimulated()
{
    return true;
}

bool InitializeWinIo()
{
    ShutdownWinIo();
    failure.clear();
    lost = false;
    writesLeft = writesBeforeLoss();
    if (!selection.refusal().empty()) {
        failure = selection.refusal();
        return false;
    }
    const char* fail = std::getenv("PMC10_SIM_FAIL");
    if (fail && std::strcmp(fail, "1") == 0) {
        failure = "the simulated port was told to fail (PMC10_SIM_FAIL=1)";
        return false;
    }
    const char* missing = std::getenv("PMC10_SIM_MISSING");
    if (missing && !selection.spec().empty() && selection.spec() == missing) {
        failure = "the simulated port was told that " + selection.spec() + " is missing (PMC10_SIM_MISSING)";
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
    if (writesLeft == 0) {
        lost = true;
        return false;
    }
    if (writesLeft > 0)
        --writesLeft;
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
    if (lost)
        return "lost the port sim: the simulated port was told to fail after "
            + std::to_string(writesBeforeLoss()) + " writes (PMC10_SIM_LOSE_AFTER)";
    return failure;
}

// There is nothing to choose from: the simulated port is always used.
std::vector<std::string> listPorts(std::string& whereToLook)
{
    whereToLook = "only the simulated port is used here; the programs without -sim list the ports of this machine";
    return {};
}

bool leaveIdleFromSignalHandler(int)
{
    SetPortVal(dataRegisterAddress, 0xFF, 1);
    return true;
}
