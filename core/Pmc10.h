#pragma once

#include "HeldPort.h"
#include "KeyObserver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

// How a device opens a port by its SPEC, again or in place of its own: the
// front end's way, through the table of port kinds.
using PortOpener = std::function<OpenedPort(const std::string& spec)>;

// The PMC10 as seen through its remote socket: presses its keys, understands
// the command words, and remembers the way back to performance mode. It holds
// the port it was made with and gives it back, the lines idle, when it goes.
class Pmc10 {
public:
    static constexpr std::int32_t defaultKeyDelay = 15;      // milliseconds
    static constexpr int returnPause = 500;                  // milliseconds
    static constexpr std::int32_t lowestChannel = 1;
    static constexpr std::int32_t highestChannel = 16;
    static constexpr std::int32_t lowestPedal = 1;
    static constexpr std::int32_t highestPedal = 2;
    // The positions a pedal calibration stores, in order.
    static constexpr const char* calibrationPositions[] = {"down", "up"};
    static constexpr int calibrationPositionCount = 2;

    // port as the front end opened it (it may have failed to open); opener
    // opens it again or another one.
    Pmc10(OpenedPort port, PortOpener opener);

    bool isPortReady() const;
    // Why port access failed or the port was lost, for the user; empty when
    // it works.
    std::string portFailureReason() const;
    // A write failed on the open port: everything that would press a key
    // returns at once until the port is reopened.
    bool isPortLost() const;
    // The port in use in words for the user; empty when it cannot be used.
    std::string portName() const;
    // Gives the port up and opens it again; the result is isPortReady().
    bool reopenPort();
    // Gives the port up and opens the one spec names in its place; the
    // result is isPortReady().
    bool openPort(const std::string& spec);
    // The SPEC the port was opened for; empty for the automatic choice.
    const std::string& portSpec() const;

    // One observer at a time; nullptr for none. Not owned.
    void setKeyObserver(KeyObserver* observer);
    // Ends the walk under way after the key stroke it is in: no stroke starts
    // afterwards until resume().
    void stop();
    void resume();
    // What sendCommand warns of for a word it does not know, given upper-cased.
    static std::string unknownWordWarning(const std::string& word);
    // What the procedures warn of for a channel or pedal out of range.
    static std::string invalidChannelMessage(std::int32_t channel);
    static std::string invalidPedalMessage(std::int32_t pedal);

    void setKeyDelay(std::int32_t milliseconds);
    void releaseKeys();
    void pressKey(std::int32_t code);
    void sendKey(std::int32_t code);

    void sendCommand(std::string word, bool record);
    // The way back recorded so far, then ENTER: "PREV ENTER PREV  ENTER".
    std::string returnPathText() const;
    // Tells the observer the way back (wayBackTold) before it is walked.
    void tellWayBack() const;
    void returnToPerformanceMode();

    void setPmc10Channel(std::int32_t channel);
    void startCalibratePedal(std::int32_t pedal);
    void endCalibratePedal(std::int32_t pedal);
    // Stores the position the pedal is at, on its calibration page; after the
    // last one, walks back from the page.
    void storePedalPosition(std::int32_t pedal, bool last);

    ~Pmc10();
    Pmc10(const Pmc10&) = delete;
    Pmc10& operator=(const Pmc10&) = delete;

private:
    bool isValidPedal(std::int32_t pedal) const;

    void usePort(OpenedPort opened);
    void closePort();
    // Writes the value's low byte. On a port that was open, the first write
    // that fails loses the port: one more write tries to leave the lines
    // idle, and nothing is written after that.
    void writeLines(std::int32_t value);

    void recordWayBack(std::int32_t code);
    void warn(const std::string& text) const;
    // A lost port or a stop: nothing more is pressed.
    bool isHalted() const;

    const PortOpener opener;
    OpenedPort port;
    bool portLost = false;
    std::string lossReason;
    std::int32_t keyDelay;
    std::list<std::string> returnPath;
    KeyObserver* keyObserver = nullptr;
    std::atomic<bool> stopped{false}; // asked from another thread
};
