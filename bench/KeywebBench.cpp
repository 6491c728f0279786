// What the web panel adds to a key stroke: keyweb's own parts (the server,
// the backend, the device worker) on the simulated port, in one process, so
// that the time a click's request is sent and the time its key is pressed
// are read from the same clock. The press is timed where the worker hears of
// it, just before the device writes the key's byte. Prints a Markdown table.
//
//   keyweb-bench [clicks]
#include "AlsaMidiPorts.h"
#include "Clock.h"
#include "DeviceBackend.h"
#include "DeviceWorker.h"
#include "Pmc10.h"
#include "PortOpening.h"
#include "SetupTransferRunner.h"
#include "SimulatedTrace.h"
#include "Statistics.h"
#include "StrokeTimes.h"
#include "WebServer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int defaultClicks = 50;
constexpr int walksPerRun = 5;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The status of the answer whose header comes next on socket.
int answerStatus(tcp::socket& socket)
{
    net::streambuf header;
    net::read_until(socket, header, "\r\n\r\n");
    std::istream lines(&header);
    std::string version;
    int status = 0;
    lines >> version >> status;
    return status;
}

// One request on a connection of its own, answered before it returns.
void post(unsigned short port, const std::string& path, const std::string& body)
{
    net::io_context context;
    tcp::socket socket(context);
    socket.connect({net::ip::make_address("127.0.0.1"), port});
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
        + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    net::write(socket, net::buffer(request));
    const int status = answerStatus(socket);
    if (status != 202)
        throw std::runtime_error(path + " answered " + std::to_string(status));
}

// A browser with the page open: its live stream read as fast as it comes.
class Viewer {
public:
    explicit Viewer(unsigned short port)
        : socket(context)
    {
        socket.connect({net::ip::make_address("127.0.0.1"), port});
        const std::string request =
            "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
        net::write(socket, net::buffer(request));
        const int status = answerStatus(socket);
        if (status != 200)
            throw std::runtime_error("a viewer's stream answered " + std::to_string(status));
        reading = std::thread([this] {
            char buffer[4096];
            boost::system::error_code error;
            while (!error)
                socket.read_some(net::buffer(buffer), error);
        });
    }
    ~Viewer()
    {
        boost::system::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        reading.join();
    }

private:
    net::io_context context;
    tcp::socket socket;
    std::thread reading;
};

// When the worker last told of a key pressed.
class PressClock : public WorkerObserver {
public:
    void stateChanged(const WorkerState& state) override
    {
        if (state.heldKeyCode != 0 && !held)
            pressed = Clock::now();
        held = state.heldKeyCode != 0;
    }
    Clock::time_point lastPress() const { return pressed; }

private:
    // Only the worker's thread writes these, and only while a walk runs.
    Clock::time_point pressed;
    bool held = false;
};

struct Run {
    std::vector<double> clickToWrite; // ms from a click's request to its key's first write
    StrokeTimes strokes;
    std::vector<double> totalOverIdeal;
};

class Bench {
public:
    explicit Bench(const std::string& tracePath)
        : tracePath(tracePath)
        , device(openRequested({"", "", true}, portOpener(true, {})), portOpener(true, {}))
        , worker(device)
        , transfers(worker, midiPorts, clock, "")
        , backend(worker, transfers, true)
        , server(backend, settings())
    {
        worker.addObserver(presses);
        const std::string problem = server.listen();
        if (!problem.empty())
            throw std::runtime_error(problem);
        serving = std::thread([this] { server.run(); });
    }
    ~Bench()
    {
        server.stop();
        serving.join();
    }

    unsigned short port() const { return server.port(); }
    int streamCap() const { return settings().streamCap; }

    Run measure(int clicks)
    {
        Run run;
        for (int i = 0; i < clicks; ++i) {
            const Clock::time_point sent = Clock::now();
            post(port(), "/api/words", R"({"words": ["menu"]})");
            worker.waitUntilIdle();
            run.clickToWrite.push_back(msBetween(sent, presses.lastPress()));
        }
        for (int i = 0; i < walksPerRun; ++i) {
            const std::size_t traceRead = readWholeFile(tracePath).size();
            post(port(), "/api/words", R"({"words": ["r", "editpatchname"]})");
            worker.waitUntilIdle();
            StrokeTimes times;
            if (!measureStrokes(parseTrace(readWholeFile(tracePath).substr(traceRead)), times))
                throw std::runtime_error("a walk did not write whole strokes");
            addStrokeTimes(run.strokes, times);
            run.totalOverIdeal.push_back(times.totalMs / times.idealMs);
        }
        return run;
    }

private:
    static ServerSettings settings()
    {
        ServerSettings made;
        made.listen.addresses = {"127.0.0.1"};
        made.listen.port = 0;
        return made;
    }

    std::string tracePath;
    Pmc10 device;
    PressClock presses; // outlives the worker that tells it
    DeviceWorker worker;
    AlsaMidiPorts midiPorts;
    SteadyClock clock;
    SetupTransferRunner transfers;
    DeviceBackend backend;
    WebServer server;
    std::thread serving;
};

void printRow(const std::string& figure, const Summary& summary)
{
    std::printf("| %s | %zu | %.3f | %.3f | %.3f |\n", figure.c_str(), summary.count, summary.minimum,
                summary.median, summary.percentile99);
}

void printRun(const std::string& viewers, const Run& run)
{
    printRow("Click's request to first port write (ms), " + viewers, summarise(run.clickToWrite));
    printRow("Hold overshoot over 15 ms (ms), " + viewers, summarise(run.strokes.holds));
    printRow("Rest overshoot over 15 ms (ms), " + viewers, summarise(run.strokes.rests));
    printRow("r editpatchname: total / ideal, " + viewers, summarise(run.totalOverIdeal));
}

} // namespace

int main(int argc, char* argv[])
{
    const int clicks = argc > 1 ? std::atoi(argv[1]) : defaultClicks;
    if (argc > 2 || clicks < 1) {
        std::cerr << "usage: keyweb-bench [clicks]" << std::endl;
        return 2;
    }
    char folder[] = "/tmp/keyweb-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("keyweb-bench: mkdtemp");
        return 1;
    }
    const std::string tracePath = std::string(folder) + "/trace";
    // The simulated port opens its trace with the device.
    setenv("PMC10_SIM_TRACE", tracePath.c_str(), 1);
    unsetenv("PMC10_SIM_FAIL");
    try {
        Bench bench(tracePath);
        const Run alone = bench.measure(clicks);
        Run watched;
        {
            std::vector<std::unique_ptr<Viewer>> viewers;
            for (int i = 0; i < bench.streamCap(); ++i)
                viewers.push_back(std::make_unique<Viewer>(bench.port()));
            watched = bench.measure(clicks);
        }
        std::printf("| Figure | Samples | Min | Median | p99 |\n|---|---:|---:|---:|---:|\n");
        printRun("no viewer", alone);
        printRun(std::to_string(bench.streamCap()) + " viewers", watched);
    } catch (const std::exception& error) {
        std::cerr << "keyweb-bench: " << error.what() << std::endl;
        unlink(tracePath.c_str());
        rmdir(folder);
        return 1;
    }
    unlink(tracePath.c_str());
    rmdir(folder);
    return 0;
}
