/*
 * Runs the window's commands one at a time through the gate's busy flag. A scope claims the flag
 * when it is built and frees it when it is destroyed, then closes the window if a close was asked
 * for meanwhile. A reading command pins the data set, and when that set is new against the
 * start-up set, the window starts over and the set is pinned again.
 */
#include "ui/command_scope.h"

#include "platform/feedback.h"

#include <string>
#include <utility>

namespace ui {

CommandGate::CommandGate(const store::DataFolder& dataFolder, const store::SetIdentity& startUpIdentity,
                         std::function<void()> startUpAgain, std::function<void()> closeLater)
    : folder(dataFolder), startUpSet(startUpIdentity), startOver(std::move(startUpAgain)), close(std::move(closeLater))
{}

CommandScope::CommandScope(CommandGate& commands, CommandUse use) : gate(commands)
{
    if (gate.busy)
        return;
    gate.busy = true;
    start = CommandStart::Runs;
    if (use == CommandUse::WritesData)
        return;
    files = gate.folder.Pin();
    if (!store::IsNewSet(gate.startUpSet, files.Identity()))
        return;
    gate.startOver();
    start = CommandStart::StartedOver;
    files = gate.folder.Pin();
}

CommandScope::~CommandScope()
{
    // A scope that found the gate taken leaves it to the command that holds it.
    if (start == CommandStart::Busy)
        return;
    gate.busy = false;
    if (gate.closePending)
        gate.close();
}

CommandFaults::~CommandFaults()
{
    if (first)
        feedback.ShowMessage(store::Describe(first));
}

bool CommandFaults::Add(const store::Fault& fault)
{
    // Only the first nonempty fault is kept; later faults return false.
    if (!fault || first)
        return false;
    first = fault;
    return true;
}

} // namespace ui
