#pragma once

#include "table/read.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the readers share: progress and cancelling, file names for messages, size texts.
namespace table::detail {

// Reports progress and looks at the cancel flag; false once reading is to stop.
inline bool Report(const ReadOptions& options, uint64_t rows, uint64_t done, uint64_t total)
{
    if (options.progress)
        options.progress(ReadProgress{rows, done, total});
    return options.cancel == nullptr || !options.cancel->load(std::memory_order_relaxed);
}

inline TableError Error(TableErrorKind kind, const std::string& fileName)
{
    TableError error;
    error.kind = kind;
    error.fileName = fileName;
    return error;
}

// Line of the byte at offset, from 1: CR LF, LF and CR each end a line.
int64_t LineAt(std::string_view text, std::size_t offset);

// A text file's bytes, read already, split as ReadDelimitedBytes does; progress counts its
// bytes twice, once read and once split.
ReadResult ReadDelimitedFileBytes(std::string_view bytes, char separator, const std::string& fileName,
                                  const ReadOptions& options);

// The workbook reader over a file already open for reading; the descriptor stays the caller's.
ReadResult ReadXlsxDescriptor(int fd, const std::string& fileName, const ReadOptions& options);

} // namespace table::detail
