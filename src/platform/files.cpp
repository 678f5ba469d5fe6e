/*
 * Adds three helpers on top of the platform's file calls: a loop that writes a whole buffer
 * through WriteSome, the last part of a path, and a folder maker. The folder maker climbs the path
 * to the first level that exists, then makes each missing level from the top down.
 */
#include "platform/files.h"

#include <cerrno>
#include <vector>

namespace platform {

// A write may take fewer than n bytes, so the loop goes on from where it stopped. A write of 0
// bytes would loop forever, so it fails as ENOSPC; a negative result keeps the errno that
// WriteSome set.
bool WriteAll(int fd, const char* from, std::size_t n)
{
    while (n > 0) {
        const int64_t written = WriteSome(fd, from, n);
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        from += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FileNameOf(const std::string& path)
{
    // Trailing separators go first, so "a/b/" gives "b"; a path that is empty or all separators
    // leaves end at 0 and comes back unchanged.
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    std::size_t start = end;
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return end == 0 ? path : path.substr(start, end - start);
}

int MakeFolders(const std::string& path)
{
    std::vector<std::string> missing;
    std::string level = path;
    while (!level.empty() && IsSeparator(level.back()))
        level.pop_back();
    // With only "x" present, "x/y/z" collects "x/y/z" and then "x/y"; they are made in the reverse
    // order, "x/y" first.
    while (!level.empty() && !IsFolder(level)) {
        missing.push_back(level);
        std::size_t separator = level.size();
        while (separator > 0 && !IsSeparator(level[separator - 1]))
            --separator;
        // Runs of separators are dropped too, so "a//b" climbs to "a" and not "a/".
        while (separator > 0 && IsSeparator(level[separator - 1]))
            --separator;
        level.resize(separator);
    }
    // A file standing where a level belongs is told at once, before a level is made in it (where
    // Windows would say the path is not found).
    for (auto made = missing.rbegin(); made != missing.rend(); ++made)
        if (MakeFolder(*made) != 0) {
            // EEXIST means something already stands there, which is fine when it is a folder, for
            // example one another program made in the meantime.
            if (errno != EEXIST)
                return errno;
            if (!IsFolder(*made))
                return ENOTDIR;
        }
    return IsFolder(path) ? 0 : ENOTDIR;
}

} // namespace platform
