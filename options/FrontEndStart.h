#pragma once

// A front end's main(): from the start, termination signals leave the port
// idle; the arguments come through the platform, as UTF-8, and the program's
// name from the first of them (fallbackName when there is none); then run
// does the program's work, its failures reported as runReportingFailures
// reports them. Returns the exit status.
int runFrontEnd(int argc, char* argv[], const char* fallbackName, int (*run)(int argc, char* argv[]));
