#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The user's messages: Japanese, as the window speaks, one line each on the error stream after
// the program's name. (The help stays in English for scripts.)
namespace cli {

// Writes "tovane-cli: " and the message as one line.
void Say(std::FILE* err, std::string_view message);

// "1,234,567", as the window writes counts.
std::string GroupThousands(int64_t n);

} // namespace cli
