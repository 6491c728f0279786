#pragma once

#include "FtdiUsbDevice.h"

#include <optional>
#include <string>
#include <vector>

// The SPECs of the FTDI kind: "ftdi" for the one board attached, or
// "ftdi:DESC" with DESC in one of the forms of libftdi's ftdi_usb_open_string,
// except that vendor and product ids are hexadecimal with or without 0x, as
// lsusb, udev rules and the USB documents write them.
namespace ftdispec {

constexpr const char* prefix = "ftdi";
constexpr const char* form = "ftdi[:DESC]";
constexpr const char* descriptionForms = "d:BUS/DEV, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL";

// A DESC read: a place on the bus (form 'd'), or ids with an index ('i') or a
// serial number ('s').
struct Description {
    char form = 'd';
    unsigned bus = 0;
    unsigned address = 0;
    unsigned vendorId = 0;
    unsigned productId = 0;
    unsigned index = 0;
    std::string serial;
};

// The DESC read, or nothing when it is not well-formed.
std::optional<Description> parse(const std::string& description);

// The DESC as ftdi_usb_open_string reads it as meant: it takes a number with
// a leading 0 as octal and one without 0x as decimal, so ids go with 0x and the
// index without leading zeros.
std::string libftdiForm(const Description& description);

// Whether device is one that description names, by its place or its ids (a
// serial number or index narrows that further; those are libftdi's to check).
bool mayName(const Description& description, const FtdiUsbDevice& device);

// Empty when spec is "ftdi" or "ftdi:" with a well-formed DESC, else what is
// wrong with it.
std::string check(const std::string& spec);

// The DESC of spec, empty for plain "ftdi".
std::string descriptionOf(const std::string& spec);

// The DESC that names device among all found: by serial number where that is
// unique (it survives re-plugging), else by its place on the bus.
std::string descriptionFor(const FtdiUsbDevice& device, const std::vector<FtdiUsbDevice>& all);

// The place on the bus, which always names exactly one board.
std::string busDescriptionFor(const FtdiUsbDevice& device);

} // namespace ftdispec
