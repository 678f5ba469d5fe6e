/*
 * Writes one batch output line, either tab-separated or as JSON. In text form it writes one field
 * per column, each followed by a tab, then the input line. In JSON form it writes an object keyed
 * by column name, optionally nested under a group, then "input" and, for a refused line,
 * "refused".
 */
#include "cli/batch_answers.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace cli {
namespace {

std::string_view RefusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::InvalidEncoding:
        return "neither UTF-8 nor code page 932";
    case Refusal::Nul:
        return "NUL";
    case Refusal::TooLong:
        return "longer than 4096 bytes";
    case Refusal::None:
        break;
    }
    return {};
}

// An answer field holds no tab or line break, so the columns stay where they are.
void AppendField(std::string& out, std::string_view value)
{
    for (char c : value)
        out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

} // namespace

void AnswerFormatter::Append(std::string& out, const std::vector<std::string>* values, std::string_view input,
                             Refusal refusal) const
{
    if (format == BatchFormat::Text) {
        // With no values each column still gets its tab, so the input stays last; two columns and
        // no answer give "\t\tinput\n".
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (values != nullptr)
                AppendField(out, (*values)[i]);
            out += '\t';
        }
        out += input;
        out += '\n';
        return;
    }
    nlohmann::ordered_json object;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string key(columns[i].name);
        const std::string group(columns[i].group);
        if (values == nullptr) {
            // With no answer, a grouped column sets its whole group to null, once per column of
            // that group.
            object[group.empty() ? key : group] = nullptr;
            continue;
        }
        nlohmann::ordered_json& field = group.empty() ? object[key] : object[group][key];
        int64_t number = 0;
        const std::string& value = (*values)[i];
        // A number column becomes a JSON integer only when the whole value parses: "12" gives 12,
        // while "12a" or "1.5" stay strings; nullWhenEmpty is checked first.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (columns[i].nullWhenEmpty && value.empty())
            field = nullptr;
        else if (columns[i].number && error == std::errc() && end == value.data() + value.size())
            field = number;
        else
            field = value;
    }
    object["input"] = input;
    if (refusal != Refusal::None)
        object["refused"] = RefusalName(refusal);
    // Compact output that keeps non-ASCII characters as they are; invalid UTF-8 is replaced rather
    // than making dump throw.
    out += object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
}

} // namespace cli
