#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace window {

// Asks the user which of a row's candidates is meant. Tests answer with a fake.
class CandidateChooser
{
public:
    virtual ~CandidateChooser() = default;
    // Shows the candidates, one a line (UTF-8), over the owner; the chosen one's place in the
    // list, or nullopt when the user chooses none.
    virtual std::optional<std::size_t> Choose(QWidget* owner, const std::string& title,
                                              const std::vector<std::string>& candidates) = 0;
};

// The desktop's modal list of items.
class DialogCandidateChooser final : public CandidateChooser
{
public:
    std::optional<std::size_t> Choose(QWidget* owner, const std::string& title,
                                      const std::vector<std::string>& candidates) override;
};

} // namespace window
