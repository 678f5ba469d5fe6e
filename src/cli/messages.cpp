/*
 * Writes user messages, each prefixed with the program's name, and formats counts with thousands
 * separators.
 */
#include "cli/messages.h"

#include "platform/console.h"

namespace cli {

void Say(std::FILE* err, std::string_view message)
{
    std::string line = "tovane-cli: ";
    line += message;
    line += '\n';
    platform::WriteText(err, line);
}

std::string GroupThousands(int64_t n)
{
    std::string digits = std::to_string(n);
    const std::ptrdiff_t first = digits[0] == '-' ? 1 : 0;
    // Commas are inserted from the right, and never before the sign. For -1234567: a comma at
    // index 5 gives -1234,567, then one at index 2 gives -1,234,567.
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > first; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

} // namespace cli
