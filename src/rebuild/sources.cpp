/*
 * Decides which reader serves the area file and which the offices file, opening each source and
 * checking its start. Paths the user chose are opened first, each as a zip entry or a plain file,
 * and classed by the field count of the first line, else by the kind of the zip entry found. With
 * two files, one still unknown takes the role the other leaves. Roles still empty are filled from
 * the data folder, the plain CSV before its zip. A missing area file is reported through a UTF-8
 * edition zip or a chosen offices file when either explains it.
 */
#include "rebuild/sources.h"

#include "rebuild/byte_source.h"
#include "rebuild/zip_source.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace rebuild {
namespace {

// The name the post office's UTF-8 edition is downloaded under.
constexpr std::string_view kUtf8ZipFileName = "utf_ken_all.zip";

bool EndsWithZip(std::string_view path)
{
    // Only the last four bytes are looked at, with ASCII capitals lowered: "DATA.ZIP" ends in
    // ".zip", and a path under four bytes never does.
    if (path.size() < 4)
        return false;
    std::string ending(path.substr(path.size() - 4));
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ending == ".zip";
}

// A zip of some size is unpacked on a thread of its own while its rows are read; a small one is
// quicker without.
std::unique_ptr<ByteSource> Ahead(std::unique_ptr<ByteSource> bytes)
{
    // One mebibyte. Only a zip's entry (one with an entry name) can get the thread; a plain file
    // of any size is read directly. For example, an entry stating 2,000,000 bytes goes through
    // ReadAhead, while one of 500,000 bytes does not.
    constexpr uint64_t kWorthAThread = uint64_t{1} << 20;
    if (!bytes->Origin().entryName.empty() && bytes->Origin().size >= kWorthAThread)
        return ReadAhead(std::move(bytes));
    return bytes;
}

const SourceLayout& LayoutOf(SourceKind kind)
{
    // Unknown falls to the area layout; OpenSources later sets the layout of the role each file
    // takes, before any row is read.
    return kind == SourceKind::Office ? kOfficeLayout : kAreaLayout;
}

// What the fields of a first line say the file is.
SourceKind KindByFields(int32_t fields, SourceKind otherwise)
{
    // A first line of neither 15 nor 13 fields leaves the kind the caller passed.
    if (fields == kSourceFieldCount)
        return SourceKind::Area;
    if (fields == kOfficeSourceFieldCount)
        return SourceKind::Office;
    return otherwise;
}

struct Chosen
{
    std::unique_ptr<SourceReader> reader;
    SourceKind kind = SourceKind::Unknown;
    std::string path;
};

// A file the user chose: its rows tell what it is, else a zip's entry name, else nothing yet.
RebuildError OpenChosen(const std::string& path, Chosen& chosen)
{
    RebuildError error;
    // A zip is recognised by its first bytes as well as its name, so a zip renamed to .csv still
    // has its entry opened. Unknown lets the entry found decide the kind.
    std::unique_ptr<ByteSource> bytes = EndsWithZip(path) || StartsLikeZip(path)
                                            ? OpenZipEntry(path, path, error, SourceKind::Unknown)
                                            : OpenFileSource(path, path, error);
    if (!bytes) {
        // This is kept apart from SourceMissing, which the folder lookup reads as "try the next
        // place".
        if (error.kind == RebuildErrorKind::SourceMissing)
            error.kind = RebuildErrorKind::SourceFileMissing;
        return error;
    }
    const SourceKind named = bytes->Origin().kind;
    auto reader = std::make_unique<SourceReader>(LayoutOf(named));
    if (RebuildError opened = reader->Open(Ahead(std::move(bytes))))
        return opened;
    // The field count outweighs the entry's name: a zip entry KEN_ALL.CSV whose first line has 13
    // fields is taken as offices.
    chosen.kind = KindByFields(reader->FirstLineFieldCount(), named);
    chosen.reader = std::move(reader);
    chosen.path = path;
    return {};
}

// KEN_ALL.CSV (JIGYOSYO.CSV) in the data folder, else its zip there; SourceMissing when neither
// is there.
RebuildError OpenFromFolder(const store::DataFolder& folder, SourceKind kind, std::unique_ptr<SourceReader>& reader)
{
    const bool office = kind == SourceKind::Office;
    const std::string csvName(office ? kOfficeSourceFileName : kSourceFileName);
    const std::string zipName(office ? kOfficeZipFileName : kZipFileName);
    RebuildError error;
    std::unique_ptr<ByteSource> bytes = OpenFileSource(folder.PathOf(csvName), csvName, error);
    // Only a CSV that is not there falls back to the zip; a CSV that is there but cannot be read,
    // or is empty, reports its own error.
    if (!bytes && error.kind == RebuildErrorKind::SourceMissing) {
        error = {};
        bytes = OpenZipEntry(folder.PathOf(zipName), zipName, error, kind);
    }
    if (!bytes) {
        error.sourceKind = kind;
        return error;
    }
    auto opened = std::make_unique<SourceReader>(LayoutOf(kind));
    if (RebuildError openError = opened->Open(Ahead(std::move(bytes))))
        return openError;
    // For example, JIGYOSYO.CSV in the folder whose first line has 15 fields is refused as an area
    // file in the offices' place. A count that matches neither layout passes, since KindByFields
    // then returns the kind asked for.
    if (KindByFields(opened->FirstLineFieldCount(), kind) != kind) {
        RebuildError swapped;
        swapped.kind = office ? RebuildErrorKind::AreaFileAsOfficeFile : RebuildErrorKind::OfficeFileAsAreaFile;
        swapped.sourceKind = kind;
        swapped.fileName = opened->Origin().fileName;
        swapped.entryName = opened->Origin().entryName;
        return swapped;
    }
    reader = std::move(opened);
    return {};
}

} // namespace

RebuildError OpenSources(const store::DataFolder& folder, const std::vector<std::string>& paths, Sources& sources)
{
    std::vector<Chosen> chosen;
    for (const std::string& path : paths) {
        if (path.empty())
            continue;
        // On an error the files opened so far close with the vector.
        if (RebuildError error = OpenChosen(path, chosen.emplace_back()))
            return error;
    }
    // Two files take the two roles; one whose rows tell nothing takes the role left.
    if (chosen.size() == 2) {
        SourceKind& first = chosen[0].kind;
        SourceKind& second = chosen[1].kind;
        // Trace for two unknowns: first becomes Area because second is not Area, then second
        // becomes Office.
        if (first != SourceKind::Unknown && first == second) {
            RebuildError error;
            error.kind = RebuildErrorKind::TwoFilesOfOneKind;
            error.sourceKind = first;
            error.fileName = chosen[1].path;
            error.detail = chosen[0].path;
            return error;
        }
        if (first == SourceKind::Unknown)
            first = second == SourceKind::Area ? SourceKind::Office : SourceKind::Area;
        if (second == SourceKind::Unknown)
            second = first == SourceKind::Area ? SourceKind::Office : SourceKind::Area;
    }
    std::string chosenOffice;
    for (Chosen& file : chosen) {
        const bool office = file.kind == SourceKind::Office;
        // A lone chosen file still of unknown kind is not office, so it takes the area role.
        file.reader->UseLayout(LayoutOf(office ? SourceKind::Office : SourceKind::Area));
        (office ? sources.offices : sources.area) = std::move(file.reader);
        if (office)
            chosenOffice = file.path;
    }

    if (!sources.area) {
        RebuildError error = OpenFromFolder(folder, SourceKind::Area, sources.area);
        if (error.kind == RebuildErrorKind::SourceMissing) {
            // The UTF-8 edition put into the folder as it was downloaded.
            RebuildError edition;
            // This zip is opened only to explain the missing area file; when its entry is UTF-8
            // text, that finding is reported instead.
            const auto bytes = OpenZipEntry(folder.PathOf(kUtf8ZipFileName), std::string(kUtf8ZipFileName), edition);
            if (!bytes && edition.kind == RebuildErrorKind::Utf8Edition)
                return edition;
            error.fileName = std::string(kSourceFileName);
            error.detail = folder.Path();
            // With a chosen offices file but no area file anywhere, the error names the user's
            // file rather than KEN_ALL.CSV.
            if (!chosenOffice.empty()) {
                error.kind = RebuildErrorKind::OfficeFileWithoutArea;
                error.sourceKind = SourceKind::Office;
                error.fileName = chosenOffice;
            }
        }
        if (error)
            return error;
    }
    if (!sources.offices) {
        RebuildError error = OpenFromFolder(folder, SourceKind::Office, sources.offices);
        // The offices file is optional: SourceMissing leaves sources.offices null.
        if (error && error.kind != RebuildErrorKind::SourceMissing)
            return error;
    }
    return {};
}

} // namespace rebuild
