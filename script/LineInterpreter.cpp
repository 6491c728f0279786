/*
 * Turns a checked line into a LineAction and walks such an action on the device. It relies on the
 * check made before: interpretLine takes the number as it stands, without testing its form or
 * range.
 */
#include "LineInterpreter.h"

#include "Pmc10.h"
#include "SpecialWordRules.h"
#include "TextHelpers.h"

LineAction interpretLine(const std::vector<std::string>& words)
{
    std::string first = words.front();
    toUpperCase(first);
    LineAction action;
    if (const SpecialWordRule* special = findSpecialWordRule(first)) {
        action.kind = special->action;
        action.number = special->number ? stringToInt(words.at(1)) : 0;
        action.procedure = Procedure{special->procedure, action.number, {}};
        return action;
    }
    // True for RD as well, so an RD line has its way back shown first and then walked.
    action.record = isRecordWord(first);
    action.showReturnPath = first == "RD";
    action.words.assign(words.begin() + (action.record ? 1 : 0), words.end());
    return action;
}

void walkLine(Pmc10& device, const LineAction& action)
{
    if (action.kind == LineAction::Kind::procedure) {
        runProcedure(device, action.procedure);
        return;
    }
    for (const std::string& word : action.words)
        device.sendCommand(word, action.record);
    // Once the port is lost, the way back is neither shown nor walked.
    if (device.isPortLost())
        return;
    if (action.showReturnPath)
        device.tellWayBack();
    if (action.record)
        device.returnToPerformanceMode();
}
