#pragma once

#include <string>

namespace testsupport {

#ifndef _WIN32

// While alive, file permissions apply to this thread even when the tests run as root (as they
// do in CI): root's override of read and write permissions is dropped and given back after.
class PermissionsApply
{
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

    // False when the override could not be dropped; a test should skip then.
    bool Active() const { return active; }

private:
    bool active = false;
    bool dropped = false;
    unsigned savedEffective[2] = {0, 0};
};
#endif

// Makes a file read-only: its write permissions taken away, or on Windows its read-only attribute.
bool MakeReadOnly(const std::string& path);
// Whether a file made read-only refuses to be opened for writing: under Wine run as root, which
// the system's permissions do not bind, it does not.
bool ReadOnlyApplies(const std::string& path);

// While alive, this program cannot read the file: on POSIX its permissions are taken away (and
// root's override of them dropped for this thread); on Windows another handle holds it open
// without sharing it, as Excel holds a workbook or CSV it has open.
class UnreadableFile
{
public:
    explicit UnreadableFile(const std::string& path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // False when the file could not be made unreadable; a test should skip then.
    bool Active() const;
    // The error (errno) a read of it meets: EACCES, or on Windows EBUSY (a sharing violation).
    static int Error();

private:
    std::string path;
#ifdef _WIN32
    void* holder = nullptr;
#else
    unsigned savedMode = 0;
    bool madeUnreadable = false;
    PermissionsApply permissions;
#endif
};

} // namespace testsupport
