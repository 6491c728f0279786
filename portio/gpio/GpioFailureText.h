#pragma once

#include <string>

// Where to look for a chip or line that is not there.
extern const char* const kListTheChips;

// A chip in words for messages: "/dev/gpiochip0 (pinctrl-bcm2711)".
std::string chipInWords(const std::string& device, const std::string& label);

// "cannot <action> <what>: <system's error>", then what the user can do
// about it where there is better advice than the error itself.
std::string describeGpioFailure(const std::string& action, const std::string& what, int error);
