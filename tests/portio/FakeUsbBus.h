#pragma once

#include <cstdint>
#include <string>
#include <vector>

// USB boards one layer below libftdi: the test executable defines the libusb
// functions libftdi1 calls, and the dynamic linker lets the executable's
// definitions win, so the real libftdi parses DESCs, finds and opens boards
// on this bus. Each board keeps what a real one would show.
struct FakeUsbBoard {
    int bus = 1;
    int address = 1;
    std::uint16_t vendorId = 0x0403;
    std::uint16_t productId = 0x6001;
    std::uint16_t release = 0x600;
    std::string manufacturer = "FTDI";
    std::string product = "FT232R USB UART";
    std::string serial;

    // What libusb_open and libusb_claim_interface return (0: success).
    int openResult = 0;
    int claimResult = 0;
    // The board leaves the bus after this many device listings (-1: never).
    int listingsBeforeUnplug = -1;

    // What the board shows.
    bool plugged = true;
    bool serialDriverBound = true; // ftdi_sio, which makes /dev/ttyUSB0
    bool claimed = false;
    int openHandles = 0;
    bool bitBang = false;
    std::uint8_t outputs = 0;
    std::vector<std::uint8_t> written;
};

// The boards on the bus; a test sets them before anything lists the bus.
std::vector<FakeUsbBoard>& fakeUsbBoards();
