#pragma once

#include "FtdiUsbDevice.h"

#include <cstdint>
#include <string>
#include <vector>

#include <ftdi.h>

// What libusb says of opening the boards a DESC may name, for when libftdi
// could not open one: libftdi gives one result for every refusal.
struct UsbAccess {
    enum Outcome {
        Granted,          // each opens and lets its interface be claimed
        NoSuchDevice,     // none on the bus has that place or those ids
        PermissionDenied,
        Busy,             // another program has claimed the interface
        Gone,             // it went away while being opened
        Refused,          // for another reason, given in words
    };
    Outcome outcome = Granted;
    std::string reason;
};

// The libftdi1 calls the FTDI port makes, behind one interface so the unit
// tests can record them and fail any of them. Each keeps libftdi's own
// convention: a negative result on failure, with errorString() saying why.
class FtdiLibrary {
public:
    virtual ~FtdiLibrary() = default;

    // nullptr when libftdi (or libusb beneath it) cannot start.
    virtual ftdi_context* newContext() = 0;
    virtual void freeContext(ftdi_context* context) = 0;
    virtual int setInterface(ftdi_context* context, ftdi_interface interface) = 0;
    virtual void setDetachMode(ftdi_context* context, ftdi_module_detach_mode mode) = 0;
    // The number of FTDI boards with a known vendor and product id.
    virtual int findAll(ftdi_context* context, std::vector<FtdiUsbDevice>& found) = 0;
    virtual int openString(ftdi_context* context, const std::string& description) = 0;
    // Opens and claims, then gives back, each board on the bus that
    // description (as openString takes it) may name, and says how that went.
    virtual UsbAccess checkAccess(ftdi_context* context, const std::string& description) = 0;
    virtual ftdi_chip_type chipType(ftdi_context* context) = 0;
    virtual int setBitmode(ftdi_context* context, std::uint8_t outputs, ftdi_mpsse_mode mode) = 0;
    // Returns once the USB transfer has completed: 1, or negative.
    virtual int writeData(ftdi_context* context, std::uint8_t value) = 0;
    virtual int usbClose(ftdi_context* context) = 0;
    virtual std::string errorString(ftdi_context* context) = 0;
};

// The calls the FTDI port makes: the real ones, unless a test put its own in
// their place (nullptr puts the real ones back).
FtdiLibrary& ftdiLibrary();
void replaceFtdiLibrary(FtdiLibrary* library);
