#pragma once

#include <string>

// Opens address in the user's default browser, as a click on a link in
// another program would. Returns once the system has taken it on, which may
// last as long as a browser's start: empty then, else why it could not.
std::string openInBrowser(const std::string& address);
