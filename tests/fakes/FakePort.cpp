#include "FakePort.h"

#include "PortKinds.h"
#include "Sleep.h"

#include <cstdio>

namespace {

struct FakePortState {
    std::vector<std::string> events;
    int initialisations = 0;
    bool initSucceeds = true;
    std::string failure;
    int writesLeft = -1;
    bool lost = false;
    std::string chosen;
    std::string missing;
    std::string missingFailure;
    bool chosenIsMissing = false;
};

FakePortState& state()
{
    static FakePortState fake;
    return fake;
}

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

} // namespace

namespace fakeport {

std::vector<std::string>& events()
{
    return state().events;
}

void clearEvents()
{
    state().events.clear();
}

int initialisations()
{
    return state().initialisations;
}

void setInitialisationResult(bool succeeds, const std::string& failure)
{
    state().initSucceeds = succeeds;
    state().failure = failure;
}

void setMissingPort(const std::string& spec, const std::string& failure)
{
    state().missing = spec;
    state().missingFailure = failure;
}

void failWritesAfter(int count)
{
    state().writesLeft = count;
    state().lost = false;
}

} // namespace fakeport

std::string strokes(const std::vector<std::string>& events)
{
    std::string result;
    auto add = [&result](const std::string& item) { result += (result.empty() ? "" : " ") + item; };
    std::size_t i = 0;
    while (i < events.size()) {
        const bool stroke = i + 8 <= events.size() && events[i] == "w ff" && events[i + 1].size() == 4 && events[i + 1][0] == 'w'
            && events[i + 2] == "s 15" && events[i + 3] == "w ff" && events[i + 4] == "w ff"
            && events[i + 5] == "w ff" && events[i + 6] == "s 15" && events[i + 7] == "w ff";
        if (stroke) {
            add(events[i + 1].substr(2));
            i += 8;
        } else if (events[i].rfind("s ", 0) == 0) {
            add("pause " + events[i].substr(2));
            ++i;
        } else {
            add("?" + events[i]);
            ++i;
        }
    }
    return result;
}

namespace {

class FakePort : public Port {
public:
    std::string checkSpec(const std::string&) const override { return {}; }

    bool open(const std::string& spec) override
    {
        FakePortState& fake = state();
        ++fake.initialisations;
        fake.lost = false;
        fake.writesLeft = -1;
        fake.chosen = spec;
        fake.chosenIsMissing = !fake.missing.empty() && spec == fake.missing;
        openFailure = fake.chosenIsMissing ? fake.missingFailure : fake.initSucceeds ? std::string() : fake.failure;
        return fake.initSucceeds && !fake.chosenIsMissing;
    }

    bool write(std::uint8_t value) override
    {
        FakePortState& fake = state();
        const bool fails = fake.writesLeft == 0;
        if (fake.writesLeft > 0)
            --fake.writesLeft;
        fake.events.push_back((fails ? "x " : "w ") + hex(value));
        fake.lost = fake.lost || fails;
        return !fails;
    }

    void close() override { state().events.push_back("shutdown"); }

    std::string name() const override { return state().chosen.empty() ? "fake" : state().chosen; }

    std::string failure() const override { return state().lost ? "No such device" : openFailure; }

    std::string lossReason() const override { return "lost the port fake: " + failure(); }
    bool writeIsSignalSafe() const override { return true; }
    std::vector<FoundPort> list() override { return {}; }
    std::string whereToLook() const override { return {}; }

private:
    std::string openFailure;
};

} // namespace

namespace fakeport {

OpenedPort open(const std::string& spec)
{
    return openHeld(createPort(spec, false), spec);
}

PortOpener opener()
{
    return [](const std::string& spec) { return open(spec); };
}

std::unique_ptr<Pmc10> device()
{
    return std::make_unique<Pmc10>(open(), opener());
}

} // namespace fakeport

std::string specForms()
{
    return "sim";
}

std::string checkPortSpec(const std::string&)
{
    return {};
}

std::unique_ptr<Port> createPort(const std::string&, bool)
{
    return std::make_unique<FakePort>();
}

std::vector<FoundPort> listPorts(bool, std::string& whereToLook)
{
    whereToLook.clear();
    return {};
}

void sleepMilliseconds(int ms)
{
    state().events.push_back("s " + std::to_string(ms));
}
