#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rebuild {

// A new data file written front to back through a buffer. The first failed system call is
// kept; every later write is skipped, so callers check Failed() at their own pace.
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file at path; false (with OsError()) when that is refused. With
    // startWritingEarly each part written is handed on to the disk at once, without waiting,
    // so that a sync at the end has little left to wait for.
    bool Create(const std::string& path, bool startWritingEarly = false);
    // Room for n bytes (n at most the buffer size) that the caller fills at once; nullptr once
    // a write has failed.
    char* Reserve(std::size_t n);
    bool Append(const char* bytes, std::size_t n);
    // Writes out what is buffered, gives the file the modification time (nanoseconds since
    // 1970) when there is one, optionally forces it to the disk, and closes the file.
    bool Finish(bool sync, std::optional<int64_t> modifiedNs = std::nullopt);
    // Closes and removes the file, whatever state it is in.
    void Discard();

    bool Failed() const { return osError != 0; }
    int OsError() const { return osError; }
    const std::string& Path() const { return path; }

private:
    bool Flush();
    bool Fail(int error);

    std::string path;
    int fd = -1;
    bool created = false;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    std::size_t written = 0;
    bool writeBehind = false;
    int osError = 0;
};

inline constexpr std::size_t kOutputBufferSize = std::size_t{256} << 10;

} // namespace rebuild
