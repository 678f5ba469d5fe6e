#include "platform/qt/qt_event_pump.h"

#include <QApplication>
#include <QCursor>

namespace platform::qt {
namespace {

// Often enough for the window to repaint smoothly, rarely enough that a search adding a
// thousand rows is not spent repainting after each one.
constexpr qint64 kMinimumPassIntervalMs = 20;

} // namespace

void QtEventPump::LetEventsRun()
{
    if (sinceLastPass.isValid() && sinceLastPass.elapsed() < kMinimumPassIntervalMs)
        return;
    // Repaints and timers run; clicks and keys wait in the queue until the command ends,
    // so nothing starts another command on files that are half read or half written.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceLastPass.start();
}

void QtEventPump::ShowBusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    sinceLastPass.invalidate(); // a command starts: its first pass always runs
}

void QtEventPump::RestoreCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace platform::qt
