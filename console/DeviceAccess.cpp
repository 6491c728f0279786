#include "DeviceAccess.h"

#include "ExitCode.h"
#include "OptionActions.h"
#include "PortOpening.h"
#include "Procedure.h"
#include "TerminationSignals.h"

#include <iostream>

std::string commandName(const CommandLine& commandLine)
{
    return programBaseName(commandLine.programName());
}

RunDevice::RunDevice(PortRequest port)
    : port(std::move(port))
{
}

bool RunDevice::openPort()
{
    if (!made) {
        const PortOpener opener = portOpener(port.simulated, printPortNotice);
        made.emplace(openRequested(port, opener), opener);
    }
    if (!made->isPortReady())
        return false;
    if (!started) {
        started.emplace(*made);
        telling.emplace(*started, &std::cout, std::cerr);
        if (namesKeys)
            naming.emplace(*started);
        if (!notingProgram.empty())
            interruptNote.emplace(*started, notingProgram);
    }
    return true;
}

void RunDevice::noteInterruptedWalks(const std::string& programName)
{
    notingProgram = programName;
}

void RunDevice::nameKeys()
{
    namesKeys = true;
    if (started && !naming)
        naming.emplace(*started);
}

// The run waits without the termination signals: their handler then
// interrupts the worker's thread, which writes, and no key is pressed after
// it has left the lines idle.
void RunDevice::walk(const std::string& label, const DeviceWorker::Action& action)
{
    const TerminationSignalsOnThisThread leftToTheWorker(false);
    started->post(label, action);
    started->waitUntilIdle();
}

void RunDevice::walk(const Procedure& procedure)
{
    walk(procedureLabel(procedure), [procedure](Pmc10& device) { runProcedure(device, procedure); });
}

DeviceWorker& RunDevice::worker()
{
    return *started;
}

PortState RunDevice::portAfterWalks()
{
    started->waitUntilIdle();
    return started->state().port;
}

bool RunDevice::isPortLost()
{
    return started && portAfterWalks().mark == PortState::Mark::portLost;
}

std::string RunDevice::portFailureReason()
{
    if (started)
        return portAfterWalks().reason;
    return made ? made->portFailureReason() : std::string();
}

RunDevice* readyDevice(RunDevice& run, const CommandLine& commandLine)
{
    if (run.openPort())
        return &run;
    std::cerr << portNotOpenedLine << std::endl;
    const std::string reason = run.portFailureReason();
    if (!reason.empty())
        std::cerr << commandName(commandLine) << ": " << reason << std::endl;
    return nullptr;
}

int checkedExitStatus(RunDevice& run, const CommandLine& commandLine, int status)
{
    if (!run.isPortLost())
        return status;
    const std::string program = commandName(commandLine);
    std::cerr << program << ": " << run.portFailureReason() << std::endl;
    std::cerr << program << ": the run stopped there; the PMC10 may have been left on any page" << std::endl;
    return exitPortLost;
}
