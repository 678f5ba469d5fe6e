#pragma once

#include <string>

namespace cli {

// Makes ICU's data ready before ICU's first use. Where ICU's code is linked into the program,
// the data is the system's shared ICU data library all the same. False, with the reason, when
// that library cannot be had.
bool UseSystemIcuData(std::string& error);

} // namespace cli
