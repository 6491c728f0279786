/*
 * Plays an FTDI board in real time: each write spins until the modelled moment its byte reaches
 * the pins, records it there, then spins on until the modelled return.
 */
#include "ModelledUsbBoard.h"

#include "DataLines.h"

namespace {

long long monotonicMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

void spinUntil(long long micros)
{
    while (monotonicMicros() < micros) {
    }
}

} // namespace

ftdi_context* ModelledUsbBoard::newContext()
{
    // Restarts the clock that recorded pin times count from.
    clock_gettime(CLOCK_MONOTONIC, &start_);
    return reinterpret_cast<ftdi_context*>(&context_);
}

int ModelledUsbBoard::findAll(ftdi_context*, std::vector<FtdiUsbDevice>& found)
{
    found.push_back({1, 5, 0x0403, 0x6001, 0x600, "FTDI", "FT232R USB UART", "MODEL", ""});
    return 1;
}

long long ModelledUsbBoard::startMicros() const
{
    return start_.tv_sec * 1000000LL + start_.tv_nsec / 1000;
}

long long ModelledUsbBoard::micros() const
{
    return monotonicMicros() - startMicros();
}

int ModelledUsbBoard::writeData(ftdi_context*, std::uint8_t value)
{
    const long long submitted = monotonicMicros() + model.submitMicros;
    long long onPins = submitted;
    // Frames are counted from the monotonic clock's zero. With 1000 us frames, a transfer
    // submitted at 5320 goes out at 6000, and one at exactly 6000 waits until 7000.
    if (model.frameMicros > 0)
        onPins = (submitted / model.frameMicros + 1) * model.frameMicros;
    spinUntil(onPins);
    pins.push_back({onPins - startMicros(), dataRegisterAddress, value});
    spinUntil(onPins + model.completionMicros);
    return 1;
}
