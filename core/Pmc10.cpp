#include "Pmc10.h"

#include "DataLines.h"
#include "DeferredSignal.h"
#include "Sleep.h"
#include "TextHelpers.h"
#include "Vocabulary.h"

#include <sstream>

namespace {

// Presses that move into the menu tree, and what undoes them.
constexpr std::int32_t nextOrMenuCode = 0xFB;
constexpr std::int32_t enterCode = 0xF3;

} // namespace

Pmc10::Pmc10(OpenedPort port, PortOpener opener)
    : opener(std::move(opener))
    , port(std::move(port))
    , keyDelay(defaultKeyDelay)
{
}

Pmc10::~Pmc10()
{
    closePort();
}

bool Pmc10::isPortReady() const
{
    return port.opened;
}

std::string Pmc10::portFailureReason() const
{
    if (portLost)
        return lossReason;
    if (!port.port)
        return port.refusal;
    return port.opened ? std::string() : port.port->failure();
}

std::string Pmc10::portName() const
{
    return port.opened && !portLost ? port.port->name() : std::string();
}

bool Pmc10::isPortLost() const
{
    return portLost;
}

const std::string& Pmc10::portSpec() const
{
    return port.spec;
}

void Pmc10::closePort()
{
    if (port.port)
        closeHeld(*port.port);
    port.opened = false;
}

void Pmc10::usePort(OpenedPort opened)
{
    port = std::move(opened);
    portLost = false;
    lossReason.clear();
}

// A port refused by name stays refused until another is chosen.
bool Pmc10::reopenPort()
{
    closePort();
    if (port.port)
        usePort(opener(port.spec));
    return port.opened;
}

// The port in use is given up first: the new one may be the same device.
bool Pmc10::openPort(const std::string& spec)
{
    closePort();
    usePort(opener(spec));
    return port.opened;
}

void Pmc10::writeLines(std::int32_t value)
{
    if (portLost || !port.opened)
        return;
    actOnDeferredSignal();
    if (port.port->write(static_cast<std::uint8_t>(value)))
        return;
    portLost = true;
    lossReason = port.port->lossReason();
    port.port->write(idleByte);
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
    return stopped || portLost;
}

void Pmc10::setKeyDelay(std::int32_t milliseconds)
{
    keyDelay = milliseconds;
}

void Pmc10::releaseKeys()
{
    writeLines(idleByte);
}

// Once the port is lost, nothing is pressed and nothing waited for: the run
// ends as soon as the caller sees it.
void Pmc10::pressKey(std::int32_t code)
{
    if (portLost)
        return;
    const bool holdsKey = keyObserver && code != idleByte;
    releaseKeys();
    if (holdsKey)
        keyObserver->keyPressed(code);
    writeLines(code);
    if (!portLost)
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
        warn(unknownWordWarning(word));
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

std::string Pmc10::returnPathText() const
{
    std::string text;
    for (const std::string& word : returnPath)
        text += word + ' ';
    return text + " ENTER";
}

void Pmc10::tellWayBack() const
{
    if (keyObserver)
        keyObserver->wayBackTold(returnPathText());
}

void Pmc10::warn(const std::string& text) const
{
    if (keyObserver)
        keyObserver->warning(text);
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
