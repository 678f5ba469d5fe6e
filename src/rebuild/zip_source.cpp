/*
 * Opens the area or offices CSV inside a zip through libzip, loaded at run time, and serves its
 * unpacked bytes as a ByteSource. OpenZipEntry runs its checks in order: the file opens and is a
 * regular, non-empty file; libzip loads and accepts it with consistency checks; exactly one entry
 * of the wanted kind is there; and its stat shows a stated size within maxSize and no encryption.
 * Each refusal releases what was opened and returns null with a RebuildError naming the file and
 * the entry. On success ZipEntrySource owns the archive and the open entry and checks the unpacked
 * count against the stated size as it reads.
 */
#include "rebuild/zip_source.h"

#include "loaded/libzip.h"
#include "platform/files.h"
#include "rebuild/source_reader.h"
#include "text/codec.h"

#include <cerrno>
#include <string>
#include <utility>

namespace rebuild {
namespace {

using loaded::kLibzipFile;
using loaded::Libzip;
using loaded::LoadLibzip;

RebuildError ZipError(RebuildErrorKind kind, const SourceOrigin& origin, std::string detail = {}, int osError = 0)
{
    RebuildError error;
    error.kind = kind;
    error.fileName = origin.fileName;
    error.entryName = origin.entryName;
    error.detail = std::move(detail);
    error.osError = osError;
    return error;
}

// 314572800 → "314,572,800"
std::string Grouped(uint64_t number)
{
    std::string digits = std::to_string(number);
    // Commas go in from the right, so earlier positions stay valid. Trace for 1234567: at 4 it
    // gives "1234,567", at 1 "1,234,567", and at -2 the loop stops. Numbers up to 999 are left as
    // they are.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

// What libzip found wrong, for the user: a failed read of the file is the file's, everything
// else is damage.
RebuildError FromLibzip(const Libzip& zip, int zipError, int systemError, const SourceOrigin& origin)
{
    // Failures to read, seek, open, allocate or tell are the file's own and carry the system
    // error. Password and encryption codes mean an encrypted entry. The other listed codes become
    // ZipDamaged with a message of their own.
    switch (zipError) {
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_OPEN:
    case ZIP_ER_MEMORY:
    case ZIP_ER_TELL:
        return ZipError(RebuildErrorKind::SourceUnreadable, origin, {}, systemError);
    case ZIP_ER_NOZIP:
        return ZipError(RebuildErrorKind::ZipDamaged, origin, "zip ファイルの形になっていません");
    case ZIP_ER_CRC:
        return ZipError(RebuildErrorKind::ZipDamaged, origin, "中身が記録された CRC と合いません");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return ZipError(RebuildErrorKind::ZipDamaged, origin, "圧縮されたデータを元に戻せません");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return ZipError(RebuildErrorKind::ZipDamaged, origin, "zip ファイルの中の記録が食い違っています");
    case ZIP_ER_COMPNOTSUPP:
        return ZipError(RebuildErrorKind::ZipDamaged, origin, "対応していない圧縮方式です");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return ZipError(RebuildErrorKind::ZipEntryEncrypted, origin);
    default:
        break;
    }
    // Any other code is described by libzip's own text, behind "libzip: ".
    zip_error_t described;
    zip.error_init_with_code(&described, zipError);
    std::string text = "libzip: ";
    text += zip.error_strerror(&described);
    zip.error_fini(&described);
    return ZipError(RebuildErrorKind::ZipDamaged, origin, std::move(text));
}

class ZipEntrySource final : public ByteSource
{
public:
    // The source takes ownership of the archive and the open entry, and holds a reference to the
    // library table, which must outlive it.
    ZipEntrySource(const Libzip& library, zip_t* openArchive, zip_file_t* openEntry, uint64_t size, SourceOrigin from)
        : zip(library), archive(openArchive), entry(openEntry), statedSize(size)
    {
        origin = std::move(from);
    }
    ~ZipEntrySource() override
    {
        // The entry belongs to the archive, so it is closed before the archive is discarded;
        // discard closes the archive without writing anything back.
        zip.fclose(entry);
        zip.discard(archive);
    }
    ZipEntrySource(const ZipEntrySource&) = delete;
    ZipEntrySource& operator=(const ZipEntrySource&) = delete;

    bool Read(char* to, std::size_t n, std::size_t& count, RebuildError& error) override
    {
        // Zeroed first so that a failed read reports no bytes.
        count = 0;
        const zip_int64_t got = zip.fread(entry, to, n);
        if (got < 0) {
            zip_error_t* failure = zip.file_get_error(entry);
            error = FromLibzip(zip, zip.error_code_zip(failure), zip.error_code_system(failure), origin);
            return false;
        }
        // libzip unpacks until the data ends, whatever size the entry states: the count keeps
        // a zip that states a small size from unpacking without end.
        unpacked += static_cast<uint64_t>(got);
        // Traces with a stated 1000 bytes: 600 then 500 gives 1100 and fails at once; 600 then 0
        // fails at the end; 1000 then 0 passes, and the 0 count marks the end.
        if (unpacked > statedSize || (got == 0 && unpacked != statedSize)) {
            error = ZipError(RebuildErrorKind::ZipDamaged, origin,
                             "記録された大きさ（" + Grouped(statedSize) + " バイト）と中身の大きさが違います");
            return false;
        }
        count = static_cast<std::size_t>(got);
        return true;
    }

private:
    const Libzip& zip;
    zip_t* archive;
    zip_file_t* entry;
    uint64_t statedSize;
    uint64_t unpacked = 0;
};

} // namespace

namespace {

// The entry's name without its folders equals `wanted` in any case of letters.
bool IsEntryNamed(std::string_view name, std::string_view wanted)
{
    // Everything up to the last slash is dropped and ASCII lowercase is raised, so
    // "data/ken_all.csv" matches "KEN_ALL.CSV". `wanted` must already be in capitals.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (name.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != wanted[i])
            return false;
    }
    return true;
}

// Enough of an entry's start to tell UTF-8 text from code page 932.
constexpr std::size_t kEncodingSample = std::size_t{64} << 10;

// The UTF-8 edition's entry: Utf8Edition when its start is UTF-8 text, else the zip holds no
// file the rebuild reads.
RebuildError CheckUtf8Entry(const Libzip& zip, zip_t* archive, zip_uint64_t index, SourceOrigin origin)
{
    const RebuildError missing = ZipError(RebuildErrorKind::ZipEntryMissing, origin);
    zip_file_t* entry = zip.fopen_index(archive, index, 0);
    if (entry == nullptr)
        return missing;
    // Only the start is read, with a single fread that may return fewer bytes. An entry that
    // cannot be opened, or yields no bytes, counts as no file.
    std::string start(kEncodingSample, '\0');
    const zip_int64_t got = zip.fread(entry, start.data(), start.size());
    zip.fclose(entry);
    if (got <= 0)
        return missing;
    start.resize(static_cast<std::size_t>(got));
    // Text that is not UTF-8 is treated as no file at all. Otherwise the error names the entry and
    // is tied to the area file.
    if (!text::LooksLikeUtf8(start))
        return missing;
    const char* name = zip.get_name(archive, index, 0);
    origin.entryName = name != nullptr ? name : "";
    RebuildError edition = ZipError(RebuildErrorKind::Utf8Edition, origin);
    edition.sourceKind = SourceKind::Area;
    return edition;
}

} // namespace

bool IsSourceEntryName(std::string_view name)
{
    return IsEntryNamed(name, kSourceFileName);
}

bool IsOfficeEntryName(std::string_view name)
{
    return IsEntryNamed(name, kOfficeSourceFileName);
}

bool StartsLikeZip(const std::string& path)
{
    const int fd = platform::OpenFile(path, platform::OpenFor::Reading);
    // A path that cannot be opened is not taken for a zip; opening it as a plain file then reports
    // the error.
    if (fd < 0)
        return false;
    char start[4] = {};
    const int64_t got = platform::ReadAt(fd, start, sizeof start, 0);
    platform::CloseFile(fd);
    const std::string_view bytes(start, got > 0 ? static_cast<std::size_t>(got) : 0);
    // These are the ZIP signatures of a local file header and of an end-of-central-directory
    // record, the latter being how an empty zip starts. A file under four bytes never matches.
    return bytes == std::string_view("PK\x03\x04", 4) || bytes == std::string_view("PK\x05\x06", 4);
}

std::unique_ptr<ByteSource> OpenZipEntry(const std::string& path, const std::string& fileName, RebuildError& error,
                                         SourceKind wanted, uint64_t maxSize)
{
    SourceOrigin origin;
    origin.fileName = fileName;
    // libzip is loaded only for a zip that is there: a rebuild that merely looks for one (the
    // offices' zip where there is none) costs nothing.
    const int fd = platform::OpenFile(path, platform::OpenFor::Reading);
    if (fd < 0) {
        const int openError = errno;
        // A path that is not there, or has a non-folder in the way, is SourceMissing, which
        // callers read as "look elsewhere"; any other errno makes it unreadable.
        error = ZipError(openError == ENOENT || openError == ENOTDIR ? RebuildErrorKind::SourceMissing
                                                                     : RebuildErrorKind::SourceUnreadable,
                         origin, {}, openError);
        error.sourceKind = wanted;
        return nullptr;
    }
    platform::FileStatus status;
    if (!platform::StatusOf(fd, status) || !status.Regular()) {
        // A folder is reported as EISDIR.
        const int statError = status.Folder() ? EISDIR : errno;
        platform::CloseFile(fd);
        error = ZipError(RebuildErrorKind::SourceUnreadable, origin, {}, statError);
        error.sourceKind = wanted;
        return nullptr;
    }
    // An empty file is refused before libzip is loaded.
    if (status.size == 0) {
        platform::CloseFile(fd);
        error = ZipError(RebuildErrorKind::SourceEmpty, origin);
        error.sourceKind = wanted;
        return nullptr;
    }
    const Libzip* library = LoadLibzip();
    if (library == nullptr) {
        platform::CloseFile(fd);
        error = ZipError(RebuildErrorKind::ZipReaderMissing, origin, kLibzipFile);
        error.sourceKind = wanted;
        return nullptr;
    }
    const Libzip& zip = *library;
    // The stricter checks compare each entry's local header with the central directory, where a
    // damaged or forged size shows before anything is unpacked.
    int openError = 0;
    // errno is taken before CloseFile can change it. When fdopen succeeds the descriptor belongs
    // to the archive, so later refusals close it through discard rather than here.
    zip_t* archive = zip.fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (archive == nullptr) {
        const int systemError = errno;
        platform::CloseFile(fd);
        error = FromLibzip(zip, openError, systemError, origin);
        error.sourceKind = wanted;
        return nullptr;
    }
    // Messages speak of the file wanted until the entry found tells which it is; the UTF-8
    // edition is always that of KEN_ALL.CSV.
    SourceKind kind = wanted;
    // Each refusal discards the archive and tags the error with `kind`, which is the found entry's
    // kind from the assignment below onward. Utf8Edition keeps its own area tag.
    auto refuse = [&](RebuildError refusal) -> std::unique_ptr<ByteSource> {
        zip.discard(archive);
        if (refusal.kind != RebuildErrorKind::Utf8Edition)
            refusal.sourceKind = kind;
        error = std::move(refusal);
        return nullptr;
    };

    // Every entry of each file the rebuild knows, first of all the one found first.
    struct Matches
    {
        // Counts the matches and remembers the index of the first one.
        int count = 0;
        zip_uint64_t first = 0;
        void Add(zip_uint64_t index)
        {
            if (count++ == 0)
                first = index;
        }
    };
    Matches area;
    Matches offices;
    Matches utf8Edition;
    const zip_int64_t entries = zip.get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip.get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr)
            continue;
        if (IsSourceEntryName(name))
            area.Add(static_cast<zip_uint64_t>(i));
        else if (IsOfficeEntryName(name))
            offices.Add(static_cast<zip_uint64_t>(i));
        else if (IsEntryNamed(name, "UTF_KEN_ALL.CSV"))
            utf8Edition.Add(static_cast<zip_uint64_t>(i));
    }
    // When the caller left the kind open, a zip holding both files cannot be settled by its
    // content, so it is refused.
    if (wanted == SourceKind::Unknown && area.count > 0 && offices.count > 0)
        return refuse(ZipError(RebuildErrorKind::ZipHoldsBoth, origin));
    // Wanted Office or Area picks that kind. With Unknown, offices are picked when any offices
    // entry is there, else area.
    const bool office = wanted == SourceKind::Office || (wanted == SourceKind::Unknown && offices.count > 0);
    const Matches& found = office ? offices : area;
    if (found.count == 0) {
        // The other file of the pair is named as such.
        const Matches& other = office ? area : offices;
        // For example, a zip holding only KEN_ALL.CSV where the offices' zip belongs is refused as
        // an area file, naming that entry. With Unknown the other count is always 0 when nothing
        // was found.
        if (wanted != SourceKind::Unknown && other.count > 0) {
            RebuildError swapped = ZipError(
                office ? RebuildErrorKind::AreaFileAsOfficeFile : RebuildErrorKind::OfficeFileAsAreaFile, origin);
            const char* name = zip.get_name(archive, other.first, 0);
            swapped.entryName = name != nullptr ? name : "";
            return refuse(std::move(swapped));
        }
        // With no KEN_ALL.CSV but a UTF_KEN_ALL.CSV, its start decides between Utf8Edition and a
        // missing entry.
        if (!office && utf8Edition.count > 0)
            return refuse(CheckUtf8Entry(zip, archive, utf8Edition.first, origin));
        return refuse(ZipError(RebuildErrorKind::ZipEntryMissing, origin));
    }
    kind = office ? SourceKind::Office : SourceKind::Area;
    // Two matching entries, for example in different folders, are refused with their count rather
    // than one being picked.
    if (found.count > 1)
        return refuse(ZipError(RebuildErrorKind::ZipEntryAmbiguous, origin, std::to_string(found.count)));
    origin.kind = kind;
    const zip_uint64_t foundIndex = found.first;

    zip_stat_t entryStat;
    zip.stat_init(&entryStat);
    if (zip.stat_index(archive, foundIndex, 0, &entryStat) != 0) {
        zip_error_t* failure = zip.get_error(archive);
        return refuse(FromLibzip(zip, zip.error_code_zip(failure), zip.error_code_system(failure), origin));
    }
    if ((entryStat.valid & ZIP_STAT_NAME) != 0)
        origin.entryName = entryStat.name;
    if ((entryStat.valid & ZIP_STAT_MTIME) != 0)
        origin.modifiedNs = static_cast<int64_t>(entryStat.mtime) * 1'000'000'000;
    if ((entryStat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && entryStat.encryption_method != ZIP_EM_NONE)
        return refuse(ZipError(RebuildErrorKind::ZipEntryEncrypted, origin));
    if ((entryStat.valid & ZIP_STAT_SIZE) == 0)
        return refuse(ZipError(RebuildErrorKind::ZipDamaged, origin, "大きさが記録されていません"));
    if (entryStat.size > maxSize)
        return refuse(ZipError(RebuildErrorKind::ZipTooLarge, origin, Grouped(entryStat.size)));
    if (entryStat.size == 0)
        return refuse(ZipError(RebuildErrorKind::SourceEmpty, origin));
    // Ahead in sources.cpp reads this size to choose whether the entry is unpacked on a thread of
    // its own.
    origin.size = entryStat.size;

    zip_file_t* entry = zip.fopen_index(archive, foundIndex, 0);
    if (entry == nullptr) {
        zip_error_t* failure = zip.get_error(archive);
        return refuse(FromLibzip(zip, zip.error_code_zip(failure), zip.error_code_system(failure), origin));
    }
    // From here the source owns the archive and the entry; the stated size is what Read checks the
    // unpacked count against.
    return std::make_unique<ZipEntrySource>(zip, archive, entry, entryStat.size, std::move(origin));
}

} // namespace rebuild
