#pragma once

#include "SimulatedTrace.h"

#include <vector>

// How much longer than nominal the intervals of a run of whole key strokes
// lasted, in milliseconds. A stroke is six writes: idle, the code, idle (the
// hold ends), idle, idle, idle (the rest ends). Holds and rests are measured
// from the write that starts them to the write that ends them, as the PMC10
// sees them on its lines.
struct StrokeTimes {
    std::vector<double> holds;
    std::vector<double> rests;
    std::vector<double> pauses; // the waits before walking back to performance mode
    int strokes = 0;
    double totalMs = 0; // first write to last
    double idealMs = 0; // every hold, rest and pause exactly nominal
};

// Adds the strokes of writes to times; false when they are not whole strokes.
bool measureStrokes(const std::vector<PortWrite>& writes, StrokeTimes& times);

// The same from what a port that sends only changes put on the lines: a
// stroke is the code, then idle. A rest lasts until the next code, the last
// one until endMicros; writes that change nothing (such as a first idle) are
// left out.
bool measureLineStrokes(const std::vector<PortWrite>& lines, long long endMicros, StrokeTimes& times);

void addStrokeTimes(StrokeTimes& total, const StrokeTimes& more);
