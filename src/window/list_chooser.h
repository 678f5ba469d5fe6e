#pragma once

#include "ui/list_logic.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace window {

// The desktop's modal list of items, over the window that is active when it is asked.
class DialogCandidateChooser final : public ui::CandidateChooser
{
public:
    std::optional<std::size_t> Choose(const std::string& title, const std::vector<std::string>& candidates) override;
};

} // namespace window
