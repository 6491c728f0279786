// Runs key strokes through the FTDI kind on a board that models USB latency,
// and prints, as a Markdown table, what each model adds to a key stroke
// compared with a write that takes no time (a parallel port). Holds and rests
// are measured on the board's pins, a rest until the next key arrives.
//   ftdi-latency-bench [rounds]      (default 10 rounds)

#include "ModelledUsbBoard.h"
#include "Pmc10.h"
#include "HeldPort.h"
#include "PortKinds.h"
#include "Statistics.h"
#include "StrokeTimes.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <memory>
#include <string>

namespace {

constexpr int defaultRounds = 10;
constexpr const char* sequence = "ENDCALIBRATEPEDAL2";

// Full speed (FT232R): 1 ms frames. High speed (FT232H, FT2232H, FT4232H):
// 125 µs micro-frames. Host overheads as libusb and the kernel typically show
// them; not measured on a board.
const UsbLatencyModel models[] = {
    {"none (parallel port)", 0, 0, 0},
    {"full speed, 1 ms frames", 1000, 40, 150},
    {"high speed, 125 µs micro-frames", 125, 40, 150},
};

struct Result {
    StrokeTimes times;
    std::vector<double> msPerStroke; // one a round
};

Result run(ModelledUsbBoard& board, Pmc10& device, int rounds)
{
    Result result;
    for (int round = 0; round < rounds; ++round) {
        board.pins.clear();
        device.sendCommand(sequence, false);
        StrokeTimes times;
        if (!measureLineStrokes(board.pins, board.micros(), times))
            throw std::runtime_error(std::string(sequence) + " did not write whole strokes");
        result.msPerStroke.push_back(times.totalMs / times.strokes);
        addStrokeTimes(result.times, times);
    }
    return result;
}

int runBenchmark(int rounds)
{
    ModelledUsbBoard board;
    replaceFtdiLibrary(&board);
    const std::string problem = checkPortSpec("ftdi");
    if (!problem.empty())
        throw std::runtime_error(problem);
    const PortOpener opener = [](const std::string& spec) { return openHeld(createPort(spec, false), spec); };
    const std::unique_ptr<Pmc10> device = std::make_unique<Pmc10>(opener("ftdi"), opener);
    if (!device->isPortReady())
        throw std::runtime_error(device->portFailureReason());

    std::printf("| USB model | Hold on the pins over 15 ms: min / median / p99 (ms) | Rest over 15 ms: min / median (ms) "
                "| Stroke (ms, median) | Added per stroke (ms) |\n");
    std::printf("|---|---|---|---:|---:|\n");
    double baseline = 0;
    for (const UsbLatencyModel& model : models) {
        board.model = model;
        const Result result = run(board, *device, rounds);
        const Summary holds = summarise(result.times.holds);
        const Summary rests = summarise(result.times.rests);
        const double perStroke = summarise(result.msPerStroke).median;
        if (model.frameMicros == 0)
            baseline = perStroke;
        std::printf("| %s | %.3f / %.3f / %.3f | %.3f / %.3f | %.3f | %.3f |\n", model.name, holds.minimum,
                    holds.median, holds.percentile99, rests.minimum, rests.median, perStroke, perStroke - baseline);
    }
    replaceFtdiLibrary(nullptr);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : defaultRounds;
    if (argc > 2 || rounds < 1) {
        std::cerr << "usage: ftdi-latency-bench [rounds]" << std::endl;
        return 2;
    }
    try {
        return runBenchmark(rounds);
    } catch (const std::exception& error) {
        std::cerr << "ftdi-latency-bench: " << error.what() << std::endl;
        return 1;
    }
}
