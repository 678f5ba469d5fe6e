/*
 * Moves a file into the user's home trash in the freedesktop.org layout: a .trashinfo record under
 * info/ holds the original path and the deletion time, and the file itself is renamed into files/
 * under the same name. HomeTrashFolder finds the trash from XDG_DATA_HOME or the home folder.
 * MoveToTrashAs first reserves a free name by creating its info file exclusively, writes the
 * record, and only then renames the file. It removes the info file again when that rename fails.
 */
#include "platform/freedesktop_trash.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Bounds the search for a free name: attempt 1 is the plain name, then "name.2" up to
// "name.10000".
constexpr int kMaxNameTries = 10000;

// Creates each missing folder of an absolute path, the new ones private to the user.
bool MakeFolders(const std::string& path)
{
    // Makes each prefix that ends before a '/', after the leading one, so "/h/u/T/files" makes
    // "/h", "/h/u" and "/h/u/T"; a level that exists gives EEXIST and is passed over.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st
    {
    };
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also what a file in the way gives, so the stat confirms that a folder stands at
    // the last level.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Joins a relative path to the working folder, dropping leading "./" parts, so the info record
// holds a full path; empty when the working folder cannot be read.
std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr)
        return {};
    std::string absolute = cwd;
    std::string_view rest = path;
    while (rest.substr(0, 2) == "./")
        rest.remove_prefix(2);
    return absolute + (absolute.back() == '/' ? "" : "/") + std::string(rest);
}

// Every byte but the unreserved ones and "/" as %XX, as URIs escape a path.
std::string PercentEncoded(const std::string& path)
{
    // Each escaped byte becomes its high nibble, then its low one, in upper-case hex; a space, for
    // example, becomes "%20".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '_' || b == '.' || b == '~' || b == '/';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
    }
    return out;
}

// Local time without a zone, in the YYYY-MM-DDThh:mm:ss form that the DeletionDate key takes.
std::string DeletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Retries a write that a signal interrupted and continues after a partial one; a write of 0 bytes
// counts as a failure, so the loop cannot spin.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string FreedesktopTrash::HomeTrashFolder()
{
    // A relative XDG_DATA_HOME is ignored. A missing or relative HOME falls back to the home
    // folder in the password database.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/Trash";
    const char* home = std::getenv("HOME");
    std::string homeFolder = home != nullptr ? home : "";
    if (homeFolder.empty() || homeFolder.front() != '/') {
        const passwd* user = ::getpwuid(::getuid());
        homeFolder = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
    }
    if (homeFolder.empty() || homeFolder.front() != '/')
        return {};
    return homeFolder + "/.local/share/Trash";
}

bool FreedesktopTrash::MoveToTrash(const std::string& path)
{
    // The record names the same path the file is moved from.
    return MoveToTrashAs(path, path);
}

bool FreedesktopTrash::MoveToTrashAs(const std::string& path, const std::string& originalPath)
{
    const std::string trash = HomeTrashFolder();
    const std::string current = AbsolutePath(path);
    const std::string original = AbsolutePath(originalPath);
    if (trash.empty() || current.empty() || original.empty())
        return false;
    struct stat st
    {
    };
    // lstat checks that the file is there (a link counts as itself, not followed) before any trash
    // folder is made.
    if (::lstat(current.c_str(), &st) != 0)
        return false;
    const std::string files = trash + "/files";
    const std::string info = trash + "/info";
    if (!MakeFolders(files) || !MakeFolders(info))
        return false;

    // The name in the trash is the last part of the original path, not of the current one.
    std::string base = original.substr(original.rfind('/') + 1);
    const std::string contents =
        "[Trash Info]\nPath=" + PercentEncoded(original) + "\nDeletionDate=" + DeletionDate() + "\n";
    for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "." + std::to_string(attempt);
        const std::string infoPath = info + "/" + name + ".trashinfo";
        const std::string target = files + "/" + name;
        // Creating the info file exclusively reserves the name against other programs.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The record is written before the move, so a file in files/ always has its info beside
        // it.
        const bool written = WriteAll(fd, contents);
        const bool closed = ::close(fd) == 0;
        struct stat existing
        {
        };
        // A file left in files/ without its info file still holds the name.
        if (written && closed && ::lstat(target.c_str(), &existing) == 0) {
            ::unlink(infoPath.c_str());
            // Leaves the found file and its name alone and tries the next suffix.
            continue;
        }
        // rename never copies: across file systems it fails with EXDEV and the file stays.
        if (!written || !closed || ::rename(current.c_str(), target.c_str()) != 0) {
            ::unlink(infoPath.c_str());
            // On any failure the reserved info file is removed, so no record names a file that
            // never arrived.
            return false;
        }
        return true;
    }
    // Every name up to kMaxNameTries was taken.
    return false;
}

} // namespace platform
