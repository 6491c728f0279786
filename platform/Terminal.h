#pragma once

// Whether a person is at the program's standard input or standard error: a
// question needs one to answer it, live progress one to read it.
bool standardInputIsTerminal();
bool standardErrorIsTerminal();
