#pragma once

#include "platform/event_pump.h"

namespace platform::qt {

class QtEventPump final : public EventPump
{
public:
    void LetEventsRun() override;
    void ShowBusyCursor() override;
    void RestoreCursor() override;
};

} // namespace platform::qt
