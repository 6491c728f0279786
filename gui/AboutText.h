#pragma once

// The text of the About box, one line per line feed. It is shown as a message
// format, so it holds no '%', and no '@', which the box would read as a symbol.
extern const char* const aboutText;
