#pragma once

#include "cli/batch_lines.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a batch writes its answers: one line of output per line of input.
namespace cli {

enum class BatchFormat
{
    Text, // the answer's fields, then the line as read, tab-separated
    Json, // one object per line
};

// A field of the answer: its JSON key, whether JSON writes it as a number, whether JSON writes it
// as null when it is empty (a field that only some answers have), and the object JSON writes it
// in, when not in the answer's own ("kana": {"town": …}; null as a whole for an empty answer).
struct BatchColumn
{
    std::string_view name;
    bool number = false;
    bool nullWhenEmpty = false;
    std::string_view group = {};
};

class AnswerFormatter
{
public:
    AnswerFormatter(std::span<const BatchColumn> answerColumns, BatchFormat answerFormat)
        : columns(answerColumns), format(answerFormat)
    {}

    // Appends the answer to one line to out: its values (one per column; nullptr for an empty
    // answer), the line as read, and in JSON why it was refused.
    void Append(std::string& out, const std::vector<std::string>* values, std::string_view input,
                Refusal refusal) const;

private:
    std::span<const BatchColumn> columns;
    BatchFormat format;
};

} // namespace cli
