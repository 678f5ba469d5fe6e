/*
 * Holds an exclusive flock on a folder for as long as the object lives, waiting while another
 * holder has it; closing the descriptor in the destructor releases it. When the folder cannot be
 * opened, nothing is locked.
 */
#include "platform/folder_gate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderGate::FolderGate(const std::string& folderPath)
{
    const int fd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    held = fd;
}

FolderGate::~FolderGate()
{
    if (held >= 0)
        ::close(static_cast<int>(held));
}

} // namespace platform
