#pragma once

#include "FtdiLibrary.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Records every libftdi call as one line of text ("ftdi_write_data 0xfb") and
// fails a call when the test queued a failure for exactly that line; each
// queued failure fails one call. It also plays the chip: what its four data
// lines show and from when, on a clock that only writes move on.
class RecordingFtdiLibrary final : public FtdiLibrary {
public:
    struct Failure {
        int result;
        std::string text; // what ftdi_get_error_string gives afterwards
    };
    // The four data lines: "0xf" and the like while the chip drives them,
    // "undriven" in bit-bang mode with them as inputs, "serial" outside it.
    struct Lines {
        long long micros;
        std::string state;
    };

    std::vector<std::string> calls;
    std::map<std::string, std::deque<Failure>> failures;
    std::vector<FtdiUsbDevice> devices;
    ftdi_chip_type chip = TYPE_R;
    // What checkAccess finds.
    UsbAccess access;

    // What the output latch holds before the first write: not documented,
    // so tests try several values.
    std::uint8_t latch = 0x00;
    std::vector<Lines> lines{{0, "serial"}};
    // Every byte that reached driven data lines, and when.
    struct Written {
        long long micros;
        std::uint8_t value;
    };
    std::vector<Written> written;
    // Called in the middle of each write, with the byte being written.
    std::function<void(std::uint8_t value)> duringWrite;
    // Also writes each call to standard error as it is made, for a process
    // that ends before the test can look at calls.
    bool echo = false;

    // A byte written reaches the pins usbToPinsMicros after the call starts,
    // and the call returns pinsToReturnMicros after that (the USB handshake).
    long long usbToPinsMicros = 0;
    long long pinsToReturnMicros = 0;
    long long* clock = nullptr; // moved on by writes; nullptr: time stands still

    ftdi_context* newContext() override;
    void freeContext(ftdi_context* context) override;
    int setInterface(ftdi_context* context, ftdi_interface interface) override;
    void setDetachMode(ftdi_context* context, ftdi_module_detach_mode mode) override;
    int findAll(ftdi_context* context, std::vector<FtdiUsbDevice>& found) override;
    int openString(ftdi_context* context, const std::string& description) override;
    UsbAccess checkAccess(ftdi_context* context, const std::string& description) override;
    ftdi_chip_type chipType(ftdi_context* context) override;
    int setBitmode(ftdi_context* context, std::uint8_t outputs, ftdi_mpsse_mode mode) override;
    int writeData(ftdi_context* context, std::uint8_t value) override;
    int usbClose(ftdi_context* context) override;
    std::string errorString(ftdi_context* context) override;

    // Every line shown since the first, without times: "serial undriven 0xf".
    std::string lineStates() const;

private:
    // Returns success unless a failure is queued for call.
    int record(ftdi_context* context, const std::string& call, int success);
    void show(const std::string& state);
    long long now() const;

    char context_ = 0;
    bool bitBang_ = false;
    std::uint8_t outputs_ = 0;
    std::string error_;
};
