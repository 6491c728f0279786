// Runs key strokes through the simulated port and prints, as a Markdown table,
// how closely they keep their nominal timing and what they cost.
//   keytiming-bench [rounds]      (default 10 rounds)

#include "BenchSystem.h"
#include "Pmc10.h"
#include "HeldPort.h"
#include "PortKinds.h"
#include "StartupTimer.h"
#include "Statistics.h"
#include "SimulatedTrace.h"
#include "StrokeTimes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

constexpr int defaultRounds = 10;
constexpr int startupRuns = 21;
constexpr int bareSleeps = 100;

// The long sequences of the benchmark, each sent once a round.
struct Sequence {
    const char* name;
    void (*send)(Pmc10& device);
    StrokeTimes times;                  // all rounds together
    std::vector<double> totalOverIdeal; // one a round
};

std::vector<Sequence> longSequences()
{
    return {
        {"ENDCALIBRATEPEDAL2", [](Pmc10& device) { device.sendCommand("ENDCALIBRATEPEDAL2", false); }, {}, {}},
        {"pmcchannel 16", [](Pmc10& device) { device.setPmc10Channel(16); }, {}, {}},
    };
}

// What one wake-up from a plain sleep costs on this machine: the floor under
// the CPU time per stroke, set by the kernel (and any hypervisor), not by us.
double cpuMsPerBareSleep()
{
    const double before = processCpuMs();
    for (int sleep = 0; sleep < bareSleeps; ++sleep)
        sleepBare(Pmc10::defaultKeyDelay);
    return (processCpuMs() - before) / bareSleeps;
}

// Holds the trace and the start-up trace; removed with the object.
class ScratchDirectory {
public:
    ScratchDirectory() : root(makeScratchDirectory()) {}
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove(tracePath(), ignored);
        std::filesystem::remove(root, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string directory() const { return root; }
    std::string tracePath() const { return root + "/trace"; }

private:
    std::string root;
};

// Sends every sequence once a round and reads its strokes back from the trace.
// Gives the CPU time the sending took.
double runSequences(Pmc10& device, const std::string& tracePath, int rounds, std::vector<Sequence>& sequences)
{
    // setPmc10Channel prints the way back; that is not the benchmark's output.
    std::ostringstream silenced;
    std::streambuf* const output = std::cout.rdbuf(silenced.rdbuf());
    double cpuMs = 0;
    std::size_t traceRead = 0;
    for (int round = 0; round < rounds; ++round) {
        for (Sequence& sequence : sequences) {
            const double cpuBefore = processCpuMs();
            sequence.send(device);
            cpuMs += processCpuMs() - cpuBefore;

            const std::string trace = readWholeFile(tracePath);
            StrokeTimes times;
            if (!measureStrokes(parseTrace(trace.substr(traceRead)), times)) {
                std::cout.rdbuf(output);
                throw std::runtime_error(std::string(sequence.name) + " did not write whole strokes");
            }
            traceRead = trace.size();
            addStrokeTimes(sequence.times, times);
            sequence.totalOverIdeal.push_back(times.totalMs / times.idealMs);
        }
    }
    std::cout.rdbuf(output);
    return cpuMs;
}

void printRow(const std::string& figure, const Summary& summary, const char* goal)
{
    std::printf("| %s | %zu | %.3f | %.3f | %.3f | %s |\n", figure.c_str(), summary.count, summary.minimum,
                summary.median, summary.percentile99, goal);
}

void printValueRow(const std::string& figure, int samples, double value, const char* goal)
{
    std::printf("| %s | %d | | %.4f | | %s |\n", figure.c_str(), samples, value, goal);
}

int runBenchmark(int rounds)
{
    ScratchDirectory scratch;
    // The simulated port opens its trace when the device is built, just below.
    setEnvironmentVariable("PMC10_SIM_TRACE", scratch.tracePath());
    unsetEnvironmentVariable("PMC10_SIM_FAIL");
    const PortOpener opener = [](const std::string& spec) { return openHeld(createPort(spec, true), spec); };
    const std::unique_ptr<Pmc10> device = std::make_unique<Pmc10>(opener(""), opener);
    if (!device->isPortReady())
        throw std::runtime_error(device->portFailureReason());

    std::vector<Sequence> sequences = longSequences();
    const double cpuMs = runSequences(*device, scratch.tracePath(), rounds, sequences);
    StrokeTimes all;
    for (const Sequence& sequence : sequences)
        addStrokeTimes(all, sequence.times);
    const double bareSleepCpuMs = cpuMsPerBareSleep();

    const std::string simulator = programBesideThis("keysend-sim");
    std::vector<double> toFirstWrite;
    std::vector<double> initToFirstWrite;
    for (int run = 0; run < startupRuns; ++run) {
        const StartupSample sample = timeStartup(simulator, scratch.directory());
        toFirstWrite.push_back(sample.toFirstWriteMs);
        initToFirstWrite.push_back(sample.initToFirstWriteMs);
    }

    std::printf("| Figure | Samples | Min | Median | p99 | Goal |\n");
    std::printf("|---|---:|---:|---:|---:|---|\n");
    printRow("Hold overshoot over 15 ms (ms)", summarise(all.holds), "min ≥ 0, median ≤ 0.15");
    printRow("Rest overshoot over 15 ms (ms)", summarise(all.rests), "min ≥ 0, median ≤ 0.15");
    printRow("Pause overshoot over 500 ms (ms)", summarise(all.pauses), "min ≥ 0, median ≤ 0.15");
    for (const Sequence& sequence : sequences) {
        const std::string figure = std::string(sequence.name) + ": total / ideal ("
            + std::to_string(sequence.times.strokes / rounds) + " strokes"
            + (sequence.times.pauses.empty() ? "" : " + pause") + ")";
        printRow(figure, summarise(sequence.totalOverIdeal), "≤ 1.01");
    }
    printValueRow("CPU time per stroke (ms)", all.strokes, cpuMs / all.strokes, "< 0.1");
    printValueRow(std::string("… CPU time of one bare 15 ms ") + bareSleepCall + " (ms)", bareSleeps, bareSleepCpuMs, "");
    printRow("Process start to first port write (ms)", summarise(toFirstWrite), "≤ 2");
    printRow("… of which port opened to first write (ms)", summarise(initToFirstWrite), "");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : defaultRounds;
    if (argc > 2 || rounds < 1) {
        std::cerr << "usage: keytiming-bench [rounds]" << std::endl;
        return 2;
    }
    try {
        return runBenchmark(rounds);
    } catch (const std::exception& error) {
        std::cerr << "keytiming-bench: " << error.what() << std::endl;
        return 1;
    }
}
