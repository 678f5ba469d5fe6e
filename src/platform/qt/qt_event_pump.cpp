#include "platform/qt/qt_event_pump.h"

#include <QApplication>
#include <QCursor>

namespace platform::qt {

void QtEventPump::LetEventsRun()
{
    // Repaints and timers run; clicks and keys wait in the queue until the command ends,
    // so nothing starts another command on files that are half read or half written.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtEventPump::ShowBusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtEventPump::RestoreCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace platform::qt
