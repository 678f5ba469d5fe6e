#include "rebuild/rebuild.h"

#include "rebuild/new_data_files.h"
#include "rebuild/number_index.h"
#include "rebuild/output_file.h"
#include "rebuild/readings.h"
#include "rebuild/set_comparison.h"
#include "rebuild/source_reader.h"
#include "rebuild/sources.h"
#include "rebuild/update_records.h"
#include "store/folder_lock.h"
#include "store/office_records.h"
#include "store/reading_records.h"
#include "store/records.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace rebuild {
namespace {

RebuildError RowError(RebuildErrorKind kind, const SourceOrigin& origin, SourceKind source, int32_t lineNumber,
                      int32_t field)
{
    RebuildError error;
    error.kind = kind;
    error.sourceKind = source;
    error.fileName = origin.fileName;
    error.entryName = origin.entryName;
    error.lineNumber = lineNumber;
    error.fieldNumber = field;
    return error;
}

// Groups the rows into runs of prefecture and city names and writes the records. A prefecture
// or city record is written once its last number is known, so every file is written front to
// back.
class RecordWriter
{
public:
    RecordWriter(NewDataFiles& newFiles, NumberIndex& numberIndex, SetComparison& comparison,
                 const SourceOrigin& sourceOrigin)
        : files(newFiles), index(numberIndex), changes(comparison), origin(sourceOrigin)
    {}

    RebuildError AddRow(const SourceRow& row, int32_t lineNumber)
    {
        if (rowNumber == kMaxIndexedRecords)
            return RowError(RebuildErrorKind::TooManyRows, lineNumber, 0);
        ++rowNumber;
        if (rowNumber == 1 && (row.prefecture.empty() || row.city.empty()))
            return RowError(RebuildErrorKind::FirstRowWithoutName, lineNumber, row.prefecture.empty() ? 7 : 8);

        const bool newPrefecture = row.prefecture != previousPrefectureName;
        if (newPrefecture) {
            if (prefectureNumber >= 1) {
                openPrefecture.lastCity = cityNumber;
                if (!Write(store::DataFile::Prefecture, openPrefecture))
                    return Failed(store::DataFile::Prefecture);
            }
            ++prefectureNumber;
            previousPrefectureName.assign(row.prefecture);
            openPrefecture = store::PrefectureRecord{};
            store::SetText(openPrefecture.name, row.prefecture);
            openPrefecture.firstCity = cityNumber + 1;
        }
        // A new prefecture always opens a new city, even one named like the last row's city,
        // so that no city's rows reach into two prefectures.
        if (newPrefecture || row.city != previousCityName) {
            if (cityNumber >= 1) {
                openCity.lastPostcode = rowNumber - 1;
                if (!Write(store::DataFile::City, openCity))
                    return Failed(store::DataFile::City);
            }
            ++cityNumber;
            previousCityName.assign(row.city);
            openCity = store::CityRecord{};
            store::SetText(openCity.name, row.city);
            openCity.firstPostcode = rowNumber;
            // A city's records share its readings: those of its first row are kept.
            store::CityReadingRecord cityReading;
            store::SetText(cityReading.prefecture, KeptReading(row.prefectureReading, scratch));
            store::SetText(cityReading.city, KeptReading(row.cityReading, scratch));
            if (!Write(store::DataFile::CityReading, cityReading))
                return Failed(store::DataFile::CityReading);
        }

        char* out = files.Out(store::DataFile::Postcode).Reserve(store::kPostcodeRecordSize);
        if (out == nullptr)
            return Failed(store::DataFile::Postcode);
        using store::kPostcodeCity, store::kPostcodeCode, store::kPostcodePrefecture, store::kPostcodeTown;
        store::SetText(out + kPostcodePrefecture.at, kPostcodePrefecture.width, row.prefecture);
        store::SetText(out + kPostcodeCity.at, kPostcodeCity.width, row.city);
        store::SetText(out + kPostcodeTown.at, kPostcodeTown.width, row.town);
        store::SetText(out + kPostcodeCode.at, kPostcodeCode.width, row.code);
        index.Add(store::FieldBytes(out, kPostcodeCode), rowNumber);
        changes.Add(out);
        townReadings.Add(row.code, row.city, row.town, row.townReading, [this](std::string_view reading) { WriteTownReading(reading); });
        return {};
    }

    RebuildError Finish()
    {
        townReadings.Flush([this](std::string_view reading) { WriteTownReading(reading); });
        if (files.Out(store::DataFile::TownReading).Failed())
            return Failed(store::DataFile::TownReading);
        openPrefecture.lastCity = cityNumber;
        if (!Write(store::DataFile::Prefecture, openPrefecture))
            return Failed(store::DataFile::Prefecture);
        openCity.lastPostcode = rowNumber;
        if (!Write(store::DataFile::City, openCity))
            return Failed(store::DataFile::City);
        store::SettingsRecord closing;
        store::SetText(closing.name, store::kClosingRecordName);
        closing.savedPrefectureIndex = 0;
        closing.savedCityIndex = 0;
        if (!Write(store::DataFile::Prefecture, closing))
            return Failed(store::DataFile::Prefecture);
        return {};
    }

    int32_t Prefectures() const { return prefectureNumber; }
    int32_t Cities() const { return cityNumber; }
    int32_t Rows() const { return rowNumber; }

private:
    template <typename Record> bool Write(store::DataFile file, const Record& record)
    {
        char* out = files.Out(file).Reserve(static_cast<std::size_t>(store::kRecordSize<Record>));
        if (out == nullptr)
            return false;
        store::Encode(record, out);
        return true;
    }

    RebuildError Failed(store::DataFile file) { return WriteError(file, files.Out(file).OsError()); }

    // A reading that cannot be written now shows as the file's failure at the end.
    void WriteTownReading(std::string_view reading)
    {
        if (char* record = files.Out(store::DataFile::TownReading).Reserve(store::kTownReadingRecordSize))
            store::SetText(record, store::kTownReading, reading);
    }

    RebuildError RowError(RebuildErrorKind kind, int32_t lineNumber, int32_t field) const
    {
        return rebuild::RowError(kind, origin, SourceKind::Area, lineNumber, field);
    }

    NewDataFiles& files;
    NumberIndex& index;
    SetComparison& changes;
    const SourceOrigin& origin;
    int32_t prefectureNumber = 0;
    int32_t cityNumber = 0;
    int32_t rowNumber = 0;
    std::string previousPrefectureName;
    std::string previousCityName;
    store::PrefectureRecord openPrefecture;
    store::CityRecord openCity;
    TownReadings townReadings;
    std::string scratch;
};

// One office record per row, in the source's order.
class OfficeWriter
{
public:
    OfficeWriter(OutputFile& records, OutputFile& nameReadings, NumberIndex& numberIndex, SetComparison& comparison,
                 const SourceOrigin& sourceOrigin)
        : out(records), readings(nameReadings), index(numberIndex), changes(comparison), origin(sourceOrigin)
    {}

    RebuildError AddRow(const SourceRow& row, int32_t lineNumber)
    {
        if (rowNumber == kMaxIndexedRecords)
            return RowError(RebuildErrorKind::TooManyRows, origin, SourceKind::Office, lineNumber, 0);
        ++rowNumber;
        char* record = out.Reserve(store::kOfficeRecordSize);
        if (record == nullptr)
            return WriteError(store::DataFile::Office, out.OsError());
        store::SetText(record, store::kOfficePrefecture, row.prefecture);
        store::SetText(record, store::kOfficeCity, row.city);
        store::SetText(record, store::kOfficeTown, row.town);
        store::SetText(record, store::kOfficeCode, row.code);
        store::SetText(record, store::kOfficeStreet, row.street);
        store::SetText(record, store::kOfficeName, row.name);
        index.Add(store::FieldBytes(record, store::kOfficeCode), rowNumber);
        changes.Add(record);
        char* reading = readings.Reserve(store::kOfficeReadingRecordSize);
        if (reading == nullptr)
            return WriteError(store::DataFile::OfficeReading, readings.OsError());
        store::SetText(reading, store::kOfficeNameReading, KeptReading(row.nameReading, scratch));
        return {};
    }

    int32_t Rows() const { return rowNumber; }

private:
    OutputFile& out;
    OutputFile& readings;
    std::string scratch;
    NumberIndex& index;
    SetComparison& changes;
    const SourceOrigin& origin;
    int32_t rowNumber = 0;
};

RebuildResult Failed(RebuildError error)
{
    RebuildResult result;
    result.error = std::move(error);
    return result;
}

// Sorts the entries and writes one index record for each, in index order.
RebuildError BuildNumberIndex(NumberIndex& index, OutputFile& out, store::DataFile file)
{
    index.Sort();
    for (std::size_t p = 0; p < index.Size(); ++p) {
        char* slot = out.Reserve(store::kIndexRecordSize);
        if (slot == nullptr)
            return WriteError(file, out.OsError());
        index.EncodeRecordAt(p, slot);
    }
    return {};
}

// Reads every row of a source into a writer; the error of the first row refused.
template <typename Writer> RebuildError ReadRows(SourceReader& source, Writer& writer)
{
    SourceRow row;
    while (source.Next(row))
        if (RebuildError error = writer.AddRow(row, source.LineNumber()))
            return source.DamageBehind(std::move(error));
    if (source.Error())
        return source.DamageBehind(source.Error());
    if (writer.Rows() == 0) {
        RebuildError error;
        error.kind = RebuildErrorKind::SourceEmpty;
        error.sourceKind = source.Layout().kind;
        error.fileName = source.Origin().fileName;
        error.entryName = source.Origin().entryName;
        return error;
    }
    return {};
}

// Runs a job on a thread of its own until Wait or destruction; where no thread can be started,
// at once.
class JobBeside
{
public:
    explicit JobBeside(const std::function<void()>& job)
    {
        try {
            thread = std::thread(job);
        } catch (const std::system_error&) {
            job();
        }
    }
    ~JobBeside() { Wait(); }
    JobBeside(const JobBeside&) = delete;
    JobBeside& operator=(const JobBeside&) = delete;

    void Wait()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    std::thread thread;
};

// What the offices' part of a rebuild made.
struct OfficeBuild
{
    RebuildError error;
    std::vector<CodeChange> changes;
    bool compared = false;
    int32_t rows = 0;
    int32_t codes = 0;
};

// Writes jigyosyo.dat and jigyoind.dat from the offices file and compares them with the old
// ones. It shares nothing with the area files' part but the pinned old set, which it only reads,
// and runs beside it.
void BuildOffices(SourceReader& offices, const store::DataFolder& old, bool compare, NewDataFiles& files, bool sync,
                  OfficeBuild& build)
{
    const int64_t date = offices.Origin().modifiedNs;
    SetComparison comparison(store::kOfficeRecordSize);
    if (compare)
        comparison.Begin(old, store::DataFile::Office, store::DataFile::OfficeIndex);
    NumberIndex index;
    OfficeWriter writer(files.Out(store::DataFile::Office), files.Out(store::DataFile::OfficeReading), index,
                        comparison, offices.Origin());
    if ((build.error = ReadRows(offices, writer)))
        return;
    files.StartFinish(store::DataFile::Office, sync, date);
    files.StartFinish(store::DataFile::OfficeReading, sync, date);
    if ((build.error = BuildNumberIndex(index, files.Out(store::DataFile::OfficeIndex), store::DataFile::OfficeIndex)))
        return;
    files.StartFinish(store::DataFile::OfficeIndex, sync, date);
    build.changes = comparison.Resolve(index);
    build.compared = comparison.Compared();
    build.rows = writer.Rows();
    build.codes = static_cast<int32_t>(index.CodeCount());
}

// A write that failed late: where an earlier file's write failed as well, that one is reported,
// whichever of the writing threads met its failure first.
RebuildError FirstWriteError(NewDataFiles& files, RebuildError late)
{
    RebuildError first = files.Finished();
    return first ? first : late;
}

// The edition of the data of one kind that the pinned set holds: the day its records file
// carries, which is the post office's date of its source; none when the set holds no such
// records.
std::optional<store::Date> EditionInUse(const store::DataFolder& old, store::DataFile records, int32_t indexCount)
{
    if (indexCount <= 0)
        return std::nullopt;
    return store::ModifiedDate(old, records);
}

// The sources that are older editions than the data they would replace; area first.
std::vector<OlderSource> OlderSources(const Sources& sources, const std::optional<store::Date>& areaInUse,
                                      const std::optional<store::Date>& officesInUse)
{
    std::vector<OlderSource> older;
    const auto check = [&older](const SourceReader* source, SourceKind kind, const std::optional<store::Date>& inUse) {
        if (source == nullptr || !inUse)
            return;
        const store::Date chosen = DateOf(source->Origin().modifiedNs);
        if (chosen < *inUse)
            older.push_back({kind, source->Origin().fileName, chosen, *inUse});
    };
    check(sources.area.get(), SourceKind::Area, areaInUse);
    check(sources.offices.get(), SourceKind::Office, officesInUse);
    return older;
}

bool HoldsKind(const std::vector<OlderSource>& older, SourceKind kind)
{
    for (const OlderSource& source : older)
        if (source.kind == kind)
            return true;
    return false;
}

void Count(store::ChangeCounts& counts, const std::vector<CodeChange>& changes)
{
    for (const CodeChange& change : changes) {
        counts.added += change.change == store::kChangeAdded ? 1 : 0;
        counts.retired += change.change == store::kChangeRetired ? 1 : 0;
        counts.changed += change.change == store::kChangeChanged ? 1 : 0;
    }
}

} // namespace

RebuildResult RebuildDataFiles(const store::DataFolder& folder, platform::Trash& trash,
                               const std::function<void()>& letEventsRunOnce, const RebuildOptions& options)
{
    Sources sources;
    if (RebuildError error = OpenSources(folder, {options.sourcePath, options.secondSourcePath}, sources))
        return Failed(std::move(error));
    SourceReader& area = *sources.area;
    const bool withOffices = sources.offices != nullptr;

    // Made before any new file, so that from here on every reader locks; it waits while
    // another rebuild of the folder runs.
    store::FolderLock hold(folder.Path(), store::FolderLock::Mode::Rebuild);
    if (!hold.Held())
        return Failed(LockError(hold.OsError()));
    // The set this rebuild replaces, which no other rebuild can change while the lock is held.
    const store::DataFolder old = store::DataFolder(folder.Path()).Pin();
    // Refused before anything is written, so that a refusal leaves every file as it was.
    const std::optional<store::Date> areaInUse =
        EditionInUse(old, store::DataFile::Index, store::CountDataFiles(old).indexCount);
    const std::optional<store::Date> officesInUse =
        EditionInUse(old, store::DataFile::Office, store::CountExtraDataFiles(old).officeIndexCount);
    const std::vector<OlderSource> older = OlderSources(sources, areaInUse, officesInUse);
    if (!older.empty() && !options.allowOlder) {
        RebuildError error;
        error.kind = RebuildErrorKind::OlderEdition;
        error.sourceKind = older.front().kind;
        error.fileName = older.front().fileName;
        error.olderSources = older;
        return Failed(std::move(error));
    }
    // A step back compares nothing, so that it records no code as retired or changed.
    const bool areaOlder = HoldsKind(older, SourceKind::Area);
    const bool officesOlder = HoldsKind(older, SourceKind::Office);
    std::string history;
    if (RebuildError error = ReadHistory(old, options.historySeedPath, history))
        return Failed(std::move(error));

    const bool sync = !options.skipSync;
    std::vector<store::DataFile> written(store::kAllDataFiles.begin(), store::kAllDataFiles.end());
    written.insert(written.end(), {store::DataFile::TownReading, store::DataFile::CityReading});
    if (withOffices)
        written.insert(written.end(),
                       {store::DataFile::Office, store::DataFile::OfficeIndex, store::DataFile::OfficeReading});
    written.insert(written.end(), {store::DataFile::Retired, store::DataFile::Changes});
    NewDataFiles files(folder, written);
    if (RebuildError error = files.Create(sync))
        return Failed(std::move(error));

    if (letEventsRunOnce)
        letEventsRunOnce();

    RebuildResult result;
    // The offices are read, written and compared on a thread of their own, beside the area rows.
    OfficeBuild offices;
    std::optional<JobBeside> officeJob;
    if (withOffices)
        officeJob.emplace([&] { BuildOffices(*sources.offices, old, !officesOlder, files, sync, offices); });

    SetComparison areaComparison(store::kPostcodeRecordSize);
    if (!areaOlder)
        areaComparison.Begin(old, store::DataFile::Postcode, store::DataFile::Index);
    NumberIndex index;
    RecordWriter writer(files, index, areaComparison, area.Origin());
    if (RebuildError error = ReadRows(area, writer))
        return Failed(std::move(error));
    if (RebuildError error = writer.Finish())
        return Failed(std::move(error));
    // These go to the disk while the index is sorted and written.
    const int64_t date = area.Origin().modifiedNs;
    for (store::DataFile file : {store::DataFile::Prefecture, store::DataFile::City, store::DataFile::Postcode,
                                 store::DataFile::TownReading, store::DataFile::CityReading})
        files.StartFinish(file, sync, date);
    if (RebuildError error = BuildNumberIndex(index, files.Out(store::DataFile::Index), store::DataFile::Index))
        return Failed(std::move(error));
    files.StartFinish(store::DataFile::Index, sync, date);
    const std::vector<CodeChange> areaChanges = areaComparison.Resolve(index);
    result.changes.compared = areaComparison.Compared();
    Count(result.changes.area, areaChanges);

    int64_t officeDate = date;
    if (officeJob) {
        officeJob->Wait();
        if (offices.error)
            return Failed(offices.error.kind == RebuildErrorKind::CannotWrite
                              ? FirstWriteError(files, std::move(offices.error))
                              : std::move(offices.error));
        officeDate = sources.offices->Origin().modifiedNs;
        result.changes.officesRebuilt = true;
        result.changes.officesCompared = offices.compared;
        Count(result.changes.offices, offices.changes);
        result.offices.rowCount = offices.rows;
        result.offices.codeCount = offices.codes;
        result.officeEditionDate = DateOf(officeDate);
        result.officeSourceName = sources.offices->Origin().fileName;
    }
    const std::vector<CodeChange>& officeChanges = offices.changes;

    result.editionDate = DateOf(date);
    const std::string retired =
        MergeHistory(history, areaChanges, DateText(result.editionDate), officeChanges, DateText(DateOf(officeDate)));
    const std::string changes = ChangeRecords(areaChanges, officeChanges);
    for (const auto& [file, bytes] :
         {std::pair{store::DataFile::Retired, &retired}, std::pair{store::DataFile::Changes, &changes}})
        if (!files.Out(file).Append(bytes->data(), bytes->size()))
            return Failed(FirstWriteError(files, WriteError(file, files.Out(file).OsError())));
    files.StartFinish(store::DataFile::Retired, sync, date);
    files.StartFinish(store::DataFile::Changes, sync, date);
    if (RebuildError error = files.Finished())
        return Failed(std::move(error));
    if (RebuildError error = files.Commit(trash, hold, sync, folder.Path()))
        return Failed(std::move(error));

    result.ok = true;
    result.sourceName = area.Origin().fileName;
    result.replacedEditionDate = areaInUse;
    result.replacedOfficeEditionDate = officesInUse;
    result.olderEdition = areaOlder;
    result.olderOfficeEdition = officesOlder;
    result.counts.prefectureCount = writer.Prefectures() + 1;
    result.counts.cityCount = writer.Cities();
    result.counts.postcodeCount = writer.Rows();
    result.counts.indexCount = static_cast<int32_t>(index.Size());
    result.retiredCount = static_cast<int32_t>(retired.size() / store::kRetiredRecordSize);
    return result;
}

} // namespace rebuild
