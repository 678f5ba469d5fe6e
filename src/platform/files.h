#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The operating system's file calls as the program uses them, over UTF-8 paths. An open file is
// a C runtime descriptor, closed with CloseFile. Each call fails as its POSIX model does: -1 (or
// false) with errno set. On Windows the system's error is told as the nearest errno; a file that
// another program holds without sharing it gives EBUSY.
//
// Windows opens every file sharing reading, writing and deletion, as POSIX files always are, so
// that a rebuild can move aside the data files a search in another program holds open.
namespace platform {

enum class OpenFor
{
    Reading,        // an existing file, or a folder (StatusOf tells which)
    ReadingNoWait,  // the same, but a named pipe does not wait for a writer
    ReadingWriting, // an existing file
    Locking,        // a lock file, made when missing, read access (enough for the whole-file lock);
                    // on POSIX a link under the name is not followed
    LockingWriting, // the same with write access (for the rebuild's byte lock and the mark)
    Writing,        // made, or emptied when there; on POSIX a link under the name is not followed
    WritingNew,     // made; EEXIST when the name is taken
};

int OpenFile(const std::string& path, OpenFor mode);
int CloseFile(int fd);
// A second descriptor of the same open file.
int DuplicateFile(int fd);

struct FileStatus
{
    enum class Type
    {
        Regular,
        Folder,
        Link,
        Other,
    };
    Type type = Type::Other;
    int64_t size = 0;
    int64_t modifiedNs = 0; // since 1970-01-01 UTC
    // Which file this is, with device: inode number, or Windows' file index.
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t permissions = 0; // POSIX mode bits (07777)

    bool Regular() const { return type == Type::Regular; }
    bool Folder() const { return type == Type::Folder; }
};

bool StatusOf(int fd, FileStatus& status);
// Of what the path names, following links; StatusOfLink tells a link itself.
bool StatusOfPath(const std::string& path, FileStatus& status);
bool StatusOfLink(const std::string& path, FileStatus& status);

inline bool IsRegularFile(const std::string& path)
{
    FileStatus status;
    return StatusOfPath(path, status) && status.Regular();
}

inline bool IsFolder(const std::string& path)
{
    FileStatus status;
    return StatusOfPath(path, status) && status.Folder();
}

// read, pread, write and pwrite, taken again after an interruption. 0 from a read is the end.
int64_t ReadSome(int fd, char* to, std::size_t n);
int64_t ReadAt(int fd, char* to, std::size_t n, int64_t offset);
int64_t WriteSome(int fd, const char* from, std::size_t n);
int64_t WriteAt(int fd, const char* from, std::size_t n, int64_t offset);
// Writes every byte; false (errno set, ENOSPC for a write that wrote nothing) otherwise.
bool WriteAll(int fd, const char* from, std::size_t n);
// Where the next read of a file begins; -1 where the file has no such place (a pipe).
int64_t ReadPosition(int fd);

// Forces the file's bytes and its time to the disk.
int SyncFile(int fd);
// Forces a folder's entries (the names a rename changed) to the disk. Nothing on Windows, whose
// renames are written through.
void SyncFolder(const std::string& path);
// Starts writing a part of the file out without waiting for it, so that a later SyncFile has
// little left to do; nothing where the system has no such call.
void StartWriteBack(int fd, int64_t offset, int64_t size);
int SetModifiedTime(int fd, int64_t modifiedNs);
int SetPermissions(int fd, uint32_t permissions);
int Resize(int fd, int64_t size);

// Renames a file, replacing a file under the new name. On Windows a name whose file another
// program holds open cannot be replaced (the open file itself can be renamed).
int RenameFile(const std::string& from, const std::string& to);
// A second name for an existing file (a hard link). Windows has them, but a name shared with a
// file another program holds open can no more be replaced than the file's own: there it is
// refused (ENOTSUP), and callers move the file aside instead.
int AddName(const std::string& existing, const std::string& newName);
int RemoveFile(const std::string& path);
// Makes one folder, private to the user where the system has such rights; EEXIST when there.
int MakeFolder(const std::string& path);
// Makes each missing level of a folder's path, from the top down, each as MakeFolder makes one:
// 0, or the error (ENOTDIR where a file stands in the way).
int MakeFolders(const std::string& path);
bool CanWriteFolder(const std::string& path);
// Where a link leads (the path itself when it is no link or cannot be resolved).
std::string ResolveLink(const std::string& path);
// True for the character that separates a path's parts ('/'; on Windows also '\').
bool IsSeparator(char c);
// The last part of a path, the name messages give a file ("dir/" names "dir"; "ken_all.zip" of
// "C:\データ\ken_all.zip" on Windows).
std::string FileNameOf(const std::string& path);

// The first size bytes of an open file, mapped for reading; nullptr where the file cannot be
// mapped. The mapping stays valid after the file is closed, until UnmapFile.
const char* MapFile(int fd, std::size_t size);
void UnmapFile(const char* bytes, std::size_t size);

} // namespace platform
