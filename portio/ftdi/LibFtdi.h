#pragma once

#include "FtdiLibrary.h"

// The real libftdi1.
class LibFtdi final : public FtdiLibrary {
public:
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
};
