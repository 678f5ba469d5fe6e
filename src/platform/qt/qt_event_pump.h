/*
 * A Qt EventPump whose timer records the last event pass, so LetEventsRun can skip passes that
 * come too soon.
 */
#pragma once

#include "platform/event_pump.h"

#include <QElapsedTimer>

namespace platform::qt {

class QtEventPump final : public EventPump
{
public:
    void LetEventsRun() override;
    void ShowBusyCursor() override;
    void RestoreCursor() override;

private:
    QElapsedTimer sinceLastPass;
};

} // namespace platform::qt
