#pragma once

#include "store/data_files.h"
#include "store/fault.h"

#include <functional>

namespace platform {
class Feedback;
}

namespace ui {

// Lets the window's commands run one at a time: input that arrives while one runs waits, and a
// handler that still gets through finds the gate taken and does nothing.
class CommandGate
{
public:
    // startUpIdentity is the set the window last started up over; startUpAgain starts it up
    // again over the set now in place; closeLater closes the window once the command that ends
    // has returned to the window's events.
    CommandGate(const store::DataFolder& dataFolder, const store::SetIdentity& startUpIdentity,
                std::function<void()> startUpAgain, std::function<void()> closeLater);
    CommandGate(const CommandGate&) = delete;
    CommandGate& operator=(const CommandGate&) = delete;

    bool Busy() const { return busy; }
    // A close that came while a command runs: the window closes once the command has ended.
    void CloseWhenDone() { closePending = true; }

private:
    friend class CommandScope;
    const store::DataFolder& folder;
    const store::SetIdentity& startUpSet;
    std::function<void()> startOver;
    std::function<void()> close;
    bool busy = false;
    bool closePending = false;
};

enum class CommandUse
{
    ReadsData,  // reads the data set pinned when the command began
    WritesData, // writes a new set itself (the rebuild): nothing is pinned
};

// How a command's start went.
enum class CommandStart
{
    Runs,        // the command runs over Data()
    Busy,        // another command is running: this one does nothing
    StartedOver, // another process had put a new set in place: the window started up again over
                 // it, and Data() is the new set; a pick in the lists belongs to the old one
};

// One command of the window, from its start to the end of its scope. A command that reads the
// data files reads the one set pinned when it began; when another process has put a new set in
// place since the window's start-up, the window starts up again over it first, since its lists
// belong to the old set.
class CommandScope
{
public:
    explicit CommandScope(CommandGate& commands, CommandUse use = CommandUse::ReadsData);
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    CommandStart Start() const { return start; }
    const store::DataFolder& Data() const { return files; }

private:
    CommandGate& gate;
    CommandStart start = CommandStart::Busy;
    store::DataFolder files{std::string()};
};

// Collects the faults of one command and shows only the first, once, when the command ends.
class CommandFaults
{
public:
    explicit CommandFaults(platform::Feedback& reportTo) : feedback(reportTo) {}
    ~CommandFaults();
    CommandFaults(const CommandFaults&) = delete;
    CommandFaults& operator=(const CommandFaults&) = delete;

    // True when this fault is the command's first.
    bool Add(const store::Fault& fault);

private:
    platform::Feedback& feedback;
    store::Fault first;
};

} // namespace ui
