#pragma once

namespace platform {

// Lets a long command keep the window alive on the one event thread.
class EventPump
{
public:
    virtual ~EventPump() = default;
    // Runs the window events that are pending (repaints, timers) and returns; a pass right
    // after another may be skipped. Input that would start another command is held until the
    // running command ends.
    virtual void LetEventsRun() = 0;
    // Shows the hourglass over the window until RestoreCursor.
    virtual void ShowBusyCursor() = 0;
    virtual void RestoreCursor() = 0;
};

// For callers without a window.
class NoEventPump final : public EventPump
{
public:
    void LetEventsRun() override {}
    void ShowBusyCursor() override {}
    void RestoreCursor() override {}
};

} // namespace platform
