#pragma once

// keyweb from its command line: the options as keysend and keypanel take
// them, plus --listen; then the panel is served until a signal ends it.
int runKeyweb(int argc, char* argv[]);
