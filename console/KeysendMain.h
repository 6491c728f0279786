#pragma once

// Everything keysend does with its arguments, with the exit status as result.
// main() only adds the interrupt handling around it, so the fuzzers can drive
// the argument handling in-process.
int runKeysend(int argc, char* argv[]);
