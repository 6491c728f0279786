#pragma once

#include "FtdiLibrary.h"

#include <string>
#include <vector>

// The SPECs of the FTDI kind: "ftdi" for the one board attached, or
// "ftdi:DESC" with DESC as libftdi's ftdi_usb_open_string reads it.
namespace ftdispec {

constexpr const char* prefix = "ftdi";
constexpr const char* form = "ftdi[:DESC]";
constexpr const char* descriptionForms = "d:BUS/DEV, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL";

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
