/*
 * Opens the path without blocking, requires a regular non-empty file, and reads its first four
 * bytes to choose a reader. A compound-file start is searched for the encrypted package stream and
 * reported as an encrypted or old workbook. An unknown ending is refused, a zip start or workbook
 * ending goes to ReadXlsxDescriptor, and any other file is read whole and split by
 * ReadDelimitedFileBytes. After a successful read, the file's status is compared with the one
 * taken at opening, so a file rewritten meanwhile turns into FileChanged.
 */
#include "platform/files.h"
#include "table/read.h"
#include "table/read_support.h"

#include <algorithm>
#include <cerrno>
#include <string>

namespace table {
namespace {

// Both read loops ask for at most this much per call and report progress after each piece.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Owns the descriptor and closes it on destruction, so every early return in ReadTableFile closes
// the file; copying is deleted so it is closed once.
class Descriptor
{
public:
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor()
    {
        if (fd >= 0)
            platform::CloseFile(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

enum class NameKind
{
    Csv,
    Tsv,
    Xlsx,
    Other,
};

// From the last dot on, with ASCII capitals lowered: "Data.CSV" gives ".csv", "a.tar.gz" gives
// ".gz". A name without a dot gives an empty ending, which KindOfName makes Other.
std::string Ending(const std::string& fileName)
{
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    std::string ending = fileName.substr(dot);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return ending;
}

NameKind KindOfName(const std::string& ending)
{
    if (ending == ".csv")
        return NameKind::Csv;
    if (ending == ".tsv" || ending == ".txt" || ending == ".tab")
        return NameKind::Tsv;
    if (ending == ".xlsx" || ending == ".xlsm")
        return NameKind::Xlsx;
    return NameKind::Other;
}

// Keeps reading until n bytes arrive or the platform read returns 0 at end of file. A short count
// at the end is still success; false only when a read fails, and callers then take errno.
bool ReadAt(int fd, char* to, std::size_t n, uint64_t offset, std::size_t& got)
{
    got = 0;
    while (got < n) {
        const int64_t r = platform::ReadAt(fd, to + got, n - got, static_cast<int64_t>(offset + got));
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// An OLE compound file is what Excel saves a workbook with a password as (its zip encrypted
// into the stream "EncryptedPackage"), and what the Excel of 97 to 2003 saves as .xls. The
// directory names its streams in UTF-16.
bool HoldsEncryptedPackage(int fd, uint64_t size, const ReadOptions& options, TableError& error)
{
    // The stream name as the directory stores it: each ASCII character followed by a NUL byte, 32
    // bytes in all.
    static const std::string kName = [] {
        std::string name;
        for (char c : std::string_view("EncryptedPackage")) {
            name.push_back(c);
            name.push_back('\0');
        }
        return name;
    }();
    // The window holds the tail of the previous piece before the new one, so a name split across
    // two pieces is still found.
    std::string window(kReadPiece + kName.size(), '\0');
    std::size_t kept = 0;
    for (uint64_t at = 0; at < size; at += kReadPiece) {
        std::size_t got = 0;
        if (!ReadAt(fd, window.data() + kept, kReadPiece, at, got)) {
            error.kind = TableErrorKind::FileUnreadable;
            error.osError = errno;
            return false;
        }
        const std::string_view seen(window.data(), kept + got);
        if (seen.find(kName) != std::string_view::npos)
            return true;
        // Stops at end of file, or when Report says to cancel; both return false with error unset,
        // and the caller tells them apart by the cancel flag.
        if (got == 0 || !detail::Report(options, 0, at + got, size))
            break;
        // Keeps at most kName.size() - 1 bytes: any longer tail would already hold a whole match
        // that was found.
        kept = std::min(seen.size(), kName.size() - 1);
        std::copy(seen.end() - static_cast<std::ptrdiff_t>(kept), seen.end(), window.begin());
    }
    return false;
}

// The whole file, which must still be as large as it was when opened.
bool ReadWhole(int fd, uint64_t size, const ReadOptions& options, std::string& bytes, TableError& error)
{
    bytes.resize(static_cast<std::size_t>(size));
    uint64_t at = 0;
    while (at < size) {
        std::size_t got = 0;
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(kReadPiece, size - at));
        if (!ReadAt(fd, bytes.data() + at, n, at, got)) {
            error.kind = TableErrorKind::FileUnreadable;
            error.osError = errno;
            return false;
        }
        // Fewer bytes than the size taken at opening means the file shrank.
        if (got < n) {
            error.kind = TableErrorKind::FileChanged;
            return false;
        }
        at += got;
        // The total is twice the size because the split that follows counts the same bytes again.
        if (!detail::Report(options, 0, at, 2 * size)) {
            error.kind = TableErrorKind::Cancelled;
            return false;
        }
    }
    // A byte past the expected end means the file grew; a failing read here is not an error.
    char more = 0;
    std::size_t got = 0;
    if (ReadAt(fd, &more, 1, size, got) && got != 0) {
        error.kind = TableErrorKind::FileChanged;
        return false;
    }
    return true;
}

// Only size and modification time are compared.
bool SameFile(const platform::FileStatus& a, const platform::FileStatus& b)
{
    return a.size == b.size && a.modifiedNs == b.modifiedNs;
}

ReadResult Failed(TableError error, const std::string& fileName)
{
    ReadResult result;
    result.error = std::move(error);
    result.error.fileName = fileName;
    return result;
}

} // namespace

ReadResult ReadTableFile(const std::string& path, const ReadOptions& options)
{
    const std::string fileName = platform::FileNameOf(path);
    const std::string ending = Ending(fileName);
    const NameKind named = KindOfName(ending);
    TableError error;

    // Not blocking: a named pipe would wait for a writer.
    Descriptor file(platform::OpenFile(path, platform::OpenFor::ReadingNoWait));
    if (file.Get() < 0) {
        // ENOENT or ENOTDIR is reported as a missing file; any other failure is reported as
        // unreadable.
        error.kind = errno == ENOENT || errno == ENOTDIR ? TableErrorKind::FileMissing : TableErrorKind::FileUnreadable;
        error.osError = errno;
        return Failed(error, fileName);
    }
    platform::FileStatus opened;
    // Folders report EISDIR; where no OS error is left, a detail text explains the refusal
    // instead.
    if (!platform::StatusOf(file.Get(), opened) || !opened.Regular()) {
        error.kind = TableErrorKind::FileUnreadable;
        error.osError = opened.Folder() ? EISDIR : errno;
        if (error.osError == 0)
            error.detail = "普通のファイルではありません";
        return Failed(error, fileName);
    }
    const uint64_t size = static_cast<uint64_t>(opened.size);
    if (size == 0)
        return Failed(detail::Error(TableErrorKind::Empty, fileName), fileName);

    char signature[4] = {};
    std::size_t got = 0;
    if (!ReadAt(file.Get(), signature, sizeof signature, 0, got)) {
        error.kind = TableErrorKind::FileUnreadable;
        error.osError = errno;
        return Failed(error, fileName);
    }
    const std::string_view start(signature, got);
    // Checked before the ending, so a compound file is recognised whatever its name. A file
    // shorter than four bytes matches no signature.
    if (start == std::string_view("\xD0\xCF\x11\xE0", 4)) {
        // A failed read keeps its FileUnreadable; otherwise a set cancel flag gives Cancelled, and
        // a search that found nothing gives OldExcel.
        if (HoldsEncryptedPackage(file.Get(), size, options, error))
            error.kind = TableErrorKind::XlsxEncrypted;
        else if (!error)
            error.kind = options.cancel != nullptr && options.cancel->load() ? TableErrorKind::Cancelled
                                                                             : TableErrorKind::OldExcel;
        return Failed(error, fileName);
    }
    if (named == NameKind::Other) {
        error.kind = TableErrorKind::UnsupportedFormat;
        error.detail = ending;
        return Failed(error, fileName);
    }

    ReadResult result;
    // Zip bytes win over the ending: a .csv holding a zip is read as a workbook, and a .xlsx is
    // read as one whatever it holds.
    const bool zip = start == std::string_view("PK\x03\x04", 4) || start == std::string_view("PK\x05\x06", 4);
    if (zip || named == NameKind::Xlsx) {
        result = detail::ReadXlsxDescriptor(file.Get(), fileName, options);
    } else if (size > options.limits.textFileBytes) {
        error.kind = TableErrorKind::TooLarge;
        error.size = size;
        error.limit = options.limits.textFileBytes;
        return Failed(error, fileName);
    } else {
        std::string bytes;
        if (!ReadWhole(file.Get(), size, options, bytes, error))
            return Failed(error, fileName);
        result = detail::ReadDelimitedFileBytes(bytes, named == NameKind::Csv ? ',' : '\t', fileName, options);
    }

    // A file rewritten while it was read may have given a mix of old and new.
    platform::FileStatus after;
    // Checked only after success; a failing status call also counts as a change.
    if (!result.error && (!platform::StatusOf(file.Get(), after) || !SameFile(opened, after)))
        return Failed(detail::Error(TableErrorKind::FileChanged, fileName), fileName);
    return result;
}

} // namespace table
