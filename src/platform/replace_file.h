#pragma once

#include <string>
#include <string_view>

namespace platform {

// A new file that takes the place of the one at a path only once it is whole and on the disk:
// it is made beside the target under a temporary name, and renamed over the target by Commit.
// Until then, and after any failure, the target is as it was; the temporary file is removed
// unless Commit succeeded.
class ReplaceFile
{
public:
    explicit ReplaceFile(const std::string& targetPath);
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // Makes the temporary file (with the target's permissions when it exists); false with
    // OsError() when that is refused.
    bool Create();
    // Writes through a buffer; false once a write has failed.
    bool Write(std::string_view bytes);
    // Writes out the buffer, forces the file to the disk, renames it over the target and
    // forces the folder to the disk.
    bool Commit();

    // For a writer that writes the temporary file by its path itself (which must not replace
    // it by another file): the buffer is not used then.
    const std::string& TemporaryPath() const { return temporary; }
    int OsError() const { return osError; }

private:
    bool Flush();
    bool Fail(int error);

    std::string target;
    std::string folder;
    std::string temporary;
    std::string buffer;
    int fd = -1;
    int osError = 0;
    bool committed = false;
};

} // namespace platform
