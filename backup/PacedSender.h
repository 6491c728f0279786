#pragma once

#include "Clock.h"
#include "DumpRecorder.h"
#include "MidiPort.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

// How fast a restore sends: the receiver has to store each message before
// the next one comes.
struct RestorePacing {
    // A byte on the MIDI wire: ten bits at 31250 baud.
    std::chrono::microseconds byteTime{320};
    std::chrono::milliseconds gap{150};
};

struct RestoreResult {
    std::size_t messagesSent = 0;
    std::size_t bytesSent = 0;
    std::chrono::microseconds duration{0};
    bool cancelled = false;
    std::string failure; // empty when every message was sent
};

// The restore: each message written whole and drained, then its time on the
// wire and the gap before the next. Presses no key. A cancel ends it between
// two messages.
RestoreResult sendPaced(MidiOutput& output, Clock& clock, const std::vector<MidiBytes>& messages,
                        const RestorePacing& pacing, const std::atomic<bool>& cancel,
                        const ProgressObserver& progress);
