#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
class QWidget;

namespace platform::qt {

// Closes a window as its close box does when the session ends the program with a signal:
// SIGTERM (logout, shutdown), SIGINT (Ctrl+C) or SIGHUP (its terminal went away). Whatever runs
// at close then runs; without this the signal ends the process on the spot. Modal dialogs open
// at that moment are closed first. A second signal of the same kind takes its default action,
// so a close that hangs can still be ended. One instance per process.
class CloseOnSignals final : public QObject
{
    Q_OBJECT

public:
    explicit CloseOnSignals(QWidget& window);
    ~CloseOnSignals() override;
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

    // The handlers are in place.
    bool Installed() const { return notifier != nullptr; }
    // A signal has asked the window to close.
    bool Requested() const { return requested; }
    // Runs when a signal arrives, before the window is closed (so that the close asks nothing).
    void OnArrival(std::function<void()> call) { onArrival = std::move(call); }

private:
    void Arrived();

    QWidget& target;
    std::function<void()> onArrival;
    QSocketNotifier* notifier = nullptr;
    bool requested = false;
};

} // namespace platform::qt
