#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ZipEntry
{
    std::string name;
    std::string bytes;
    bool deflate = true; // else stored
    bool encrypt = false;
    std::time_t modified = 1692906892; // 2023-08-24 19:54:52 UTC, an even second as zips keep them
};

// The bytes of a zip holding the entries, made with libzip.
std::string ZipBytes(const std::vector<ZipEntry>& entries);

// Field offsets of the first entry of a zip made by ZipBytes, for tests that damage it: the
// local header is at 0, the central directory's record of the entry at CentralRecord().
std::size_t CentralRecord(std::string_view zip);
inline constexpr std::size_t kLocalCrc = 14;
inline constexpr std::size_t kLocalSize = 22; // unpacked size
inline constexpr std::size_t kCentralCrc = 16;
inline constexpr std::size_t kCentralSize = 24;
// Offset of the entry's data (after its local header, name and extra field).
std::size_t EntryData(std::string_view zip);

uint32_t Get32(std::string_view bytes, std::size_t at);
void Put32(std::string& bytes, std::size_t at, uint32_t value);

} // namespace testsupport
