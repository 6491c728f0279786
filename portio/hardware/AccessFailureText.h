#pragma once

#include "PpdevSession.h"

#include <cstdint>
#include <string>

// What the user can do about errno when taking a ppdev port; nullptr when
// there is no better advice than the system's own error text.
const char* hintFor(int error);

// Whether errno from the ppdev device says there is no parallel port there.
bool meansNoSuchPort(int error);

// Why the ppdev device could not be used and what to do about it.
std::string describePpdevFailure(const std::string& device, const PpdevFailure& ppdev);

// Why direct I/O at port was refused; processorHasIoPorts as the system calls say.
std::string describeDirectIoFailure(std::uint16_t port, int error, bool processorHasIoPorts);

// One line for the user: why the ppdev device could not be used, what to do
// about it, and that direct I/O at port failed as well.
std::string describeAccessFailure(const std::string& device, const PpdevFailure& ppdev,
                                  std::uint16_t port, int directIoError, bool processorHasIoPorts);
