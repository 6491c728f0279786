#pragma once

#include "KeyObserver.h"
#include "ParallelPort.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

// The PMC10 as seen through its remote socket: presses its keys, understands
// the command words, and remembers the way back to performance mode.
// There is one per program, reached through instance().
class Pmc10 {
public:
    static constexpr std::int32_t idleCode = 0xFF;
    static constexpr std::int32_t defaultKeyDelay = 15;      // milliseconds
    static constexpr int returnPause = 500;                  // milliseconds
    static constexpr std::int32_t lowestChannel = 1;
    static constexpr std::int32_t highestChannel = 16;
    static constexpr std::int32_t lowestPedal = 1;
    static constexpr std::int32_t highestPedal = 2;

    static Pmc10* instance();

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

    // One observer at a time; nullptr for none. Not owned.
    void setKeyObserver(KeyObserver* observer);
    // Ends the walk under way after the key stroke it is in: no stroke starts
    // afterwards, for the rest of the process. For a program that is closing.
    void stop();

    // The code of a key word such as "MENU", or 0 for a word that is no key.
    static std::int32_t lookupKeyCode(const std::string& word);
    // Whether sendCommand would send the word (in any letter case) rather
    // than warn about it. Asking creates no device and opens no port.
    static bool knowsWord(std::string word);
    // What sendCommand writes for a word it does not know, given upper-cased.
    static std::string unknownWordWarning(const std::string& word);
    // What the procedures write for a channel or pedal out of range.
    static std::string invalidChannelMessage(std::int32_t channel);
    static std::string invalidPedalMessage(std::int32_t pedal);

    void setKeyDelay(std::int32_t milliseconds);
    void releaseKeys();
    void pressKey(std::int32_t code);
    void sendKey(std::int32_t code);

    void sendCommand(std::string word, bool record);
    void printReturnPath() const;
    void returnToPerformanceMode();

    void listCommands() const;
    void setPmc10Channel(std::int32_t channel);
    void startCalibratePedal(std::int32_t pedal);
    void endCalibratePedal(std::int32_t pedal);
    // The whole calibration as a dialogue on the standard streams. False when
    // standard input ended before an answer: nothing more was pressed, and the
    // PMC10 stays on the calibration page of the pedal.
    bool calibratePedal(std::int32_t pedal);

    ~Pmc10();
    Pmc10(const Pmc10&) = delete;
    Pmc10& operator=(const Pmc10&) = delete;

private:
    Pmc10();

    static std::int32_t codeForWord(const std::string& word);
    static std::string getCompoundCommand(const std::string& word);
    // Fills both tables the first time it is called.
    static void fillTables();
    static void fillKeyCodes();
    static void fillCompoundCommands();
    static bool isValidPedal(std::int32_t pedal);

    void recordWayBack(std::int32_t code);
    bool awaitWord(std::int32_t pedal, const char* position);
    // A lost port or a stop: nothing more is pressed.
    bool isHalted() const;

    bool portReady;
    std::int32_t keyDelay;
    std::unique_ptr<ParallelPort> port;
    std::list<std::string> returnPath;
    KeyObserver* keyObserver = nullptr;
    bool stopped = false;

    static std::map<std::string, std::int32_t> keyCodes;
    static std::map<std::string, std::string> compoundCommands;
};
