#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What every fuzz target needs: a scratch folder of its own, whole-file reads and writes, and
// a check that stops the run with a message libFuzzer keeps beside the input.
namespace fuzzsupport {

// Prints what was violated and aborts, so libFuzzer saves the input as a crash.
[[noreturn]] void Violated(const char* what, const std::string& detail = {});

#define FUZZ_CHECK(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzzsupport::Violated(#condition __VA_OPT__(, ) __VA_ARGS__);                                            \
    } while (false)

// A folder of this process under $TMPDIR (else /tmp), ending in "/", removed at exit.
const std::string& ScratchRoot();
// A folder under the scratch root, created empty on first use.
std::string ScratchFolder(std::string_view name);

void WriteFile(const std::string& path, std::string_view bytes);
// The file's bytes; `exists` false when it could not be read.
std::string ReadFile(const std::string& path, bool* exists = nullptr);
// Names in a folder, sorted; "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& folder);
// Removes everything inside the folder, the folder itself stays.
void EmptyFolder(const std::string& folder);

// Little-endian integers read from the front of the input.
class InputReader
{
public:
    InputReader(const unsigned char* data, std::size_t size) : rest(reinterpret_cast<const char*>(data), size) {}
    unsigned Byte();
    int32_t Int32();
    unsigned Uint16();
    std::string_view Take(std::size_t n);
    std::string_view Rest() { return Take(rest.size()); }

private:
    std::string_view rest;
};

} // namespace fuzzsupport
