#pragma once

#include "FtdiLibrary.h"
#include "SimulatedTrace.h"

#include <ctime>
#include <vector>

// How long one single-byte write to an FTDI board takes, as a model: the host
// needs submitMicros to hand the transfer to the controller, the packet goes
// out at the next USB (micro)frame boundary, the chip puts the byte on its pins
// on arrival, and the write returns completionMicros later, when the host has
// seen the handshake and woken the caller.
struct UsbLatencyModel {
    const char* name;
    long long frameMicros; // 0: no USB at all, the write is instant
    long long submitMicros;
    long long completionMicros;
};

// A board that is always attached and keeps to the model in real time,
// spinning rather than sleeping so that its own timing is exact. It records
// when each byte reached the pins.
class ModelledUsbBoard final : public FtdiLibrary {
public:
    UsbLatencyModel model{"none", 0, 0, 0};
    std::vector<PortWrite> pins; // micros since start

    ftdi_context* newContext() override;
    void freeContext(ftdi_context*) override {}
    int setInterface(ftdi_context*, ftdi_interface) override { return 0; }
    void setDetachMode(ftdi_context*, ftdi_module_detach_mode) override {}
    int findAll(ftdi_context* context, std::vector<FtdiUsbDevice>& found) override;
    int openString(ftdi_context*, const std::string&) override { return 0; }
    UsbAccess checkAccess(ftdi_context*, const std::string&) override { return {}; }
    ftdi_chip_type chipType(ftdi_context*) override { return TYPE_R; }
    int setBitmode(ftdi_context*, std::uint8_t, ftdi_mpsse_mode) override { return 0; }
    int writeData(ftdi_context* context, std::uint8_t value) override;
    int usbClose(ftdi_context*) override { return 0; }
    std::string errorString(ftdi_context*) override { return {}; }

    // Now, on the clock of pins.
    long long micros() const;

private:
    long long startMicros() const;

    char context_ = 0;
    timespec start_{};
};
