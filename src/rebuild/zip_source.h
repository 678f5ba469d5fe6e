#pragma once

#include "rebuild/byte_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rebuild {

inline constexpr std::string_view kZipFileName = "ken_all.zip";
// Far more than the post office's file (12 MB) will grow to, far less than a zip made to fill
// the memory or the disk unpacks to.
inline constexpr uint64_t kMaxEntrySize = uint64_t{256} << 20;

// True for the entries the rebuild reads from a zip: KEN_ALL.CSV in any case of letters, at
// the top or in a folder.
bool IsSourceEntryName(std::string_view name);

// The one KEN_ALL.CSV entry of the zip at path (named fileName in messages), read in place and
// unpacked while it is read. Refused when the zip cannot be read, holds no such entry or more
// than one, when the entry is encrypted or states more than maxSize bytes; reading it fails
// when its data is damaged or it unpacks to other than the size it states.
std::unique_ptr<ByteSource> OpenZipEntry(const std::string& path, const std::string& fileName, RebuildError& error,
                                         uint64_t maxSize = kMaxEntrySize);

} // namespace rebuild
