#pragma once

// keypanel from its command line: the options first, which need no display,
// then the window.
int runKeypanel(int argc, char* argv[]);
