/*
 * Makes file permissions bind the tests on Linux even as root, by clearing the effective
 * CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH through raw capget and capset calls. PermissionsApply
 * saves the effective masks before dropping them, and its destructor writes them back.
 * UnreadableFile changes a file to mode 0 and restores its earlier mode. Its PermissionsApply
 * member is built before the chmod and destroyed after the restore, so the override stays dropped
 * for the whole time the file is unreadable.
 */
#include "support/permissions.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

bool GetCaps(__user_cap_data_struct (&data)[2])
{
    // Version 3 uses two 32-bit data words, hence the array of two; pid 0 means the calling
    // thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionsApply::PermissionsApply()
{
    // A user other than root has no override to drop, so permissions already apply and nothing
    // needs restoring.
    if (::geteuid() != 0) {
        active = true;
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!GetCaps(data))
        return;
    savedEffective[0] = data[0].effective;
    savedEffective[1] = data[1].effective;
    // Both capabilities are numbered below 32 and sit in the first word. Only the effective set
    // changes; the permitted set keeps them, so the destructor can raise them again.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (!SetCaps(data))
        return;
    dropped = true;
    active = true;
}

PermissionsApply::~PermissionsApply()
{
    if (!dropped)
        return;
    __user_cap_data_struct data[2]{};
    if (!GetCaps(data))
        return;
    data[0].effective = savedEffective[0];
    data[1].effective = savedEffective[1];
    SetCaps(data);
}

bool MakeReadOnly(const std::string& path)
{
    return ::chmod(path.c_str(), 0444) == 0;
}

bool ReadOnlyApplies(const std::string& path)
{
    // Opening for writing without creating: any failure, a missing file included, counts as the
    // read-only mode applying.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

UnreadableFile::UnreadableFile(const std::string& filePath) : path(filePath)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return;
    // Only the permission bits are kept, in the form chmod takes back.
    savedMode = st.st_mode & 07777;
    madeUnreadable = ::chmod(path.c_str(), 0) == 0;
}

UnreadableFile::~UnreadableFile()
{
    if (madeUnreadable)
        ::chmod(path.c_str(), savedMode);
}

bool UnreadableFile::Active() const
{
    // Both are needed: as root with the override still in effect, a file of mode 0 would stay
    // readable.
    return madeUnreadable && permissions.Active();
}

int UnreadableFile::Error()
{
    return EACCES;
}

} // namespace testsupport
