#pragma once

#include "rebuild/rebuild_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rebuild {

// The source as the user knows it, for messages and for the data's date.
struct SourceOrigin
{
    std::string fileName;   // as messages name it (see RebuildError::fileName)
    std::string entryName;  // the zip's entry that is read; empty for a plain file
    int64_t modifiedNs = 0; // when the post office made the data: the file's or entry's date
    uint64_t size = 0;      // bytes, as the file or the zip's entry states
    // Which file the zip's entry is by its name; Unknown for a plain file, whose rows tell.
    SourceKind kind = SourceKind::Unknown;
};

// The bytes of KEN_ALL.CSV or JIGYOSYO.CSV, read once from front to back.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes into `to` and sets count; count 0 at the end. False on a failure,
    // with error set (its file named).
    virtual bool Read(char* to, std::size_t n, std::size_t& count, RebuildError& error) = 0;
    const SourceOrigin& Origin() const { return origin; }

protected:
    SourceOrigin origin;
};

// A plain file at path, named fileName in messages. nullptr with the error when it cannot be
// opened (SourceMissing when it does not exist) or is no file.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, const std::string& fileName, RebuildError& error);

// Reads the inner source ahead on a thread of its own, so that its work (unpacking) overlaps
// the caller's. Where no thread can be started, reads it directly.
std::unique_ptr<ByteSource> ReadAhead(std::unique_ptr<ByteSource> inner);

} // namespace rebuild
