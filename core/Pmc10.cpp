#include "Pmc10.h"

#include "PortAccess.h"
#include "TextHelpers.h"
#include "Vocabulary.h"

#include <iostream>
#include <sstream>

namespace {

// Presses that move into the menu tree, and what undoes them.
constexpr std::int32_t nextOrMenuCode = 0xFB;
constexpr std::int32_t enterCode = 0xF3;

} // namespace

Pmc10* Pmc10::instance()
{
    // Never destroyed: the device object lives until the process ends.
    static Pmc10* const device = new Pmc10;
    return device;
}

Pmc10::Pmc10()
    : portReady(false)
    , keyDelay(defaultKeyDelay)
    , port(std::make_unique<ParallelPort>())
{
    portReady = port->isReady();
}

Pmc10::~Pmc10() = default;

bool Pmc10::isPortReady() const
{
    return portReady;
}

std::string Pmc10::portFailureReason() const
{
    return port->failureReason();
}

std::string Pmc10::portName() const
{
    return port->name();
}

bool Pmc10::isPortLost() const
{
    return port->isLost();
}

bool Pmc10::reopenPort()
{
    portReady = port->reopen();
    return portReady;
}

void Pmc10::setKeyObserver(KeyObserver* observer)
{
    keyObserver = observer;
}

void Pmc10::stop()
{
    stopped = true;
}

void Pmc10::resume()
{
    stopped = false;
}

bool Pmc10::isHalted() const
{
    return stopped || port->isLost();
}

void Pmc10::setKeyDelay(std::int32_t milliseconds)
{
    keyDelay = milliseconds;
}

void Pmc10::releaseKeys()
{
    port->write(idleByte);
}

// Once the port is lost, nothing is pressed and nothing waited for: the run
// ends as soon as the caller sees it.
void Pmc10::pressKey(std::int32_t code)
{
    if (port->isLost())
        return;
    const bool holdsKey = keyObserver && code != idleByte;
    releaseKeys();
    if (holdsKey)
        keyObserver->keyPressed(code);
    port->write(code);
    if (!port->isLost())
        sleepMilliseconds(keyDelay);
    releaseKeys();
    if (holdsKey)
        keyObserver->keyReleased();
}

// A stop takes effect here, between strokes, so that a stroke is never cut.
void Pmc10::sendKey(std::int32_t code)
{
    if (stopped)
        return;
    pressKey(code);
    pressKey(idleByte);
}

void Pmc10::sendCommand(std::string word, bool record)
{
    if (isHalted())
        return;
    toUpperCase(word);
    const std::int32_t code = vocabulary::codeForWord(word);
    if (code != 0) {
        if (keyObserver)
            keyObserver->wordSent(word);
        sendKey(code);
        if (record)
            recordWayBack(code);
        return;
    }

    const std::string expansion = vocabulary::expansionOf(word);
    if (expansion.empty()) {
        std::cerr << unknownWordWarning(word) << std::endl;
        return;
    }
    std::istringstream words(expansion);
    std::string next;
    while (words >> next)
        sendCommand(next, record);
}

void Pmc10::recordWayBack(std::int32_t code)
{
    if (code == nextOrMenuCode) {
        returnPath.push_front("PREV");
    } else if (code == enterCode) {
        returnPath.push_front("ENTER");
        returnPath.push_front("PREV");
    }
}

void Pmc10::printReturnPath() const
{
    for (const std::string& word : returnPath)
        std::cout << word << ' ';
    std::cout << " ENTER" << std::flush;
}

void Pmc10::returnToPerformanceMode()
{
    if (isHalted()) {
        returnPath.clear();
        return;
    }
    returnPath.push_back("ENTER");
    sleepMilliseconds(returnPause);
    for (const std::string& word : returnPath)
        sendCommand(word, false);
    returnPath.clear();
}

std::string Pmc10::unknownWordWarning(const std::string& word)
{
    return "WARNING: unknown command: <" + word + ">";
}
