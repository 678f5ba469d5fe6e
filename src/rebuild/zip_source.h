#pragma once

#include "rebuild/byte_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rebuild {

inline constexpr std::string_view kZipFileName = "ken_all.zip";
inline constexpr std::string_view kOfficeZipFileName = "jigyosyo.zip";
// Far more than the post office's file (12 MB) will grow to, far less than a zip made to fill
// the memory or the disk unpacks to.
inline constexpr uint64_t kMaxEntrySize = uint64_t{256} << 20;

// True for the entries the rebuild reads from a zip: KEN_ALL.CSV (JIGYOSYO.CSV) in any case of
// letters, at the top or in a folder.
bool IsSourceEntryName(std::string_view name);
bool IsOfficeEntryName(std::string_view name);

// The one entry of the wanted file in the zip at path (named fileName in messages), read in
// place and unpacked while it is read; its origin's kind tells which file it is. Wanted Unknown
// (a zip the user chose) takes KEN_ALL.CSV or JIGYOSYO.CSV, whichever the zip holds, and
// refuses a zip with both. Refused when the zip cannot be read, holds no such entry or more
// than one (a zip of the other file is named as such; one of the UTF-8 edition's
// utf_ken_all.csv as that edition), when the entry is encrypted or states more than maxSize
// bytes; reading it fails when its data is damaged or it unpacks to other than the size it
// states.
std::unique_ptr<ByteSource> OpenZipEntry(const std::string& path, const std::string& fileName, RebuildError& error,
                                         SourceKind wanted = SourceKind::Area, uint64_t maxSize = kMaxEntrySize);

// True when the file at path begins as a zip does (a local header, or the end record of an
// empty zip).
bool StartsLikeZip(const std::string& path);

} // namespace rebuild
