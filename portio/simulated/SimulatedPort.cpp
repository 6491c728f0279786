#include "SimulatedPort.h"

#include "DataLines.h"
#include "MonotonicClock.h"

#include <cstdlib>
#include <cstring>

namespace {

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

SimulatedPort::~SimulatedPort()
{
    close();
}

std::string SimulatedPort::checkSpec(const std::string& named) const
{
    if (named == spec)
        return {};
    return "unknown port \"" + named + "\"; the simulated port is " + spec;
}

bool SimulatedPort::open(const std::string& named)
{
    close();
    inPlaceOf = named == spec ? std::string() : named;
    openFailure.clear();
    lost = false;
    writesLeft = writesBeforeLoss();
    const char* fail = std::getenv("PMC10_SIM_FAIL");
    if (fail && std::strcmp(fail, "1") == 0) {
        openFailure = "the simulated port was told to fail (PMC10_SIM_FAIL=1)";
        return false;
    }
    const char* missing = std::getenv("PMC10_SIM_MISSING");
    if (missing && !named.empty() && named == missing) {
        openFailure = "the simulated port was told that " + named + " is missing (PMC10_SIM_MISSING)";
        return false;
    }
    const char* tracePath = std::getenv("PMC10_SIM_TRACE");
    if (tracePath) {
        const std::string why = trace.openFile(tracePath);
        if (!why.empty()) {
            openFailure = std::string("cannot open the trace file ") + tracePath + ": " + why;
            return false;
        }
    } else {
        trace.useStandardError();
    }
    openedAt = monotonicNanoseconds();
    return true;
}

unsigned long long SimulatedPort::microsecondsSinceOpening() const
{
    const long long micros = (monotonicNanoseconds() - openedAt) / 1000;
    return micros < 0 ? 0 : static_cast<unsigned long long>(micros);
}

bool SimulatedPort::write(std::uint8_t value)
{
    if (!trace.isOpen())
        return false;
    if (writesLeft == 0) {
        lost = true;
        return false;
    }
    if (writesLeft > 0)
        --writesLeft;
    char line[64];
    char* out = line;
    appendDecimal(out, microsecondsSinceOpening());
    *out++ = ' ';
    *out++ = '0';
    *out++ = 'x';
    appendHex(out, dataRegisterAddress, 1);
    *out++ = ' ';
    *out++ = '0';
    *out++ = 'x';
    appendHex(out, value, 2);
    *out++ = '\n';
    return trace.write(line, static_cast<std::size_t>(out - line));
}

void SimulatedPort::close()
{
    trace.close();
}

std::string SimulatedPort::name() const
{
    return inPlaceOf.empty() ? "simulated port" : "simulated port, in place of " + inPlaceOf;
}

std::string SimulatedPort::failure() const
{
    if (lost)
        return "the simulated port was told to fail after " + std::to_string(writesBeforeLoss())
            + " writes (PMC10_SIM_LOSE_AFTER)";
    return openFailure;
}

std::string SimulatedPort::lossReason() const
{
    return "lost the port sim: " + failure();
}

// Always there: the listing has nowhere to send the user.
std::string SimulatedPort::whereToLook() const
{
    return {};
}
