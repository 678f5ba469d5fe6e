/*
 * Builds the contents of the retired-code history and the change file from what the comparisons
 * found. ReadHistory loads the earlier history from the retired file of the pinned old set, or
 * from a seed file when that file is missing. MergeHistory sorts that history and keeps one entry
 * per code, then splices in entries for codes retired now. ChangeRecords packs one fixed-size
 * record per change from both lists. All of them hold whole fixed-size records back to back in a
 * std::string, ordered by their first code-width bytes; DateOf and DateText supply the date
 * stamped on new retired entries.
 */
#include "rebuild/update_records.h"

#include "platform/local_time.h"
#include "store/office_records.h"
#include "store/record_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace rebuild {
namespace {

constexpr auto kRetiredSize = static_cast<std::size_t>(store::kRetiredRecordSize);
constexpr auto kChangeSize = static_cast<std::size_t>(store::kChangeRecordSize);
constexpr auto kOfficeSize = static_cast<std::size_t>(store::kOfficeRecordSize);
constexpr std::size_t kCodeWidth = sizeof(store::RetiredRecord::code);

// A record of either file in the office layout: an area record gets blank street and name, a
// missing one is blank throughout.
std::string InOfficeLayout(const std::string& record)
{
    // resize pads with spaces, so an area record gets blank street and name fields and an empty
    // one becomes all spaces; a record longer than the office size would be cut to it.
    std::string out = record;
    out.resize(kOfficeSize, ' ');
    return out;
}

RebuildError HistoryError(const std::string& fileName, const store::Fault& fault)
{
    RebuildError error;
    error.kind = RebuildErrorKind::HistoryUnreadable;
    error.fileName = fileName;
    error.osError = fault.osError;
    return error;
}

store::Fault ReadWhole(const store::RecordFile& file, std::string& records)
{
    // The string is sized to count × record size, and ReadRange fills records 1 through count.
    records.resize(static_cast<std::size_t>(file.RecordCount()) * kRetiredSize);
    return file.ReadRange(1, file.RecordCount(), records.data());
}

bool CodeBefore(std::string_view a, std::string_view b)
{
    // Only the code bytes are compared, so two records with one code compare equal whatever else
    // they hold.
    return std::memcmp(a.data(), b.data(), kCodeWidth) < 0;
}

} // namespace

store::Date DateOf(int64_t ns)
{
    std::tm local{};
    // When the local time cannot be had, the date falls back to 1970-01-01.
    if (!platform::LocalTime(ns, local))
        return store::Date{1970, 1, 1};
    return store::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string DateText(const store::Date& date)
{
    char text[32];
    // For example, {2026, 4, 27} gives "2026-04-27".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

RebuildError ReadHistory(const store::DataFolder& pinnedOld, const std::string& seedPath, std::string& records)
{
    records.clear();
    store::DataFiles files(pinnedOld);
    const store::Fault opened = files.OpenFile(store::DataFile::Retired);
    // A Fault tests true when something failed. An existing retired file is read whole; any
    // failure other than Missing stops here, without falling back to the seed.
    if (!opened) {
        if (store::Fault fault = ReadWhole(files.File(store::DataFile::Retired), records))
            return HistoryError(std::string(store::FileName(store::DataFile::Retired)), fault);
        return {};
    }
    if (opened.kind != store::FaultKind::Missing)
        return HistoryError(std::string(store::FileName(store::DataFile::Retired)), opened);
    if (seedPath.empty())
        return {};
    store::RecordFile seed;
    const store::Fault seedOpened = seed.Open(seedPath, seedPath, store::kRetiredRecordSize, store::Access::ReadOnly);
    // A seed path that names no file counts as no seed: the history starts empty.
    if (seedOpened.kind == store::FaultKind::Missing)
        return {};
    if (seedOpened)
        return HistoryError(seedPath, seedOpened);
    if (store::Fault fault = ReadWhole(seed, records))
        return HistoryError(seedPath, fault);
    return {};
}

std::string MergeHistory(std::string_view old, const std::vector<CodeChange>& area, const std::string& areaDate,
                         const std::vector<CodeChange>& offices, const std::string& officeDate)
{
    std::vector<std::string_view> entries;
    // A trailing partial record is dropped: were records 100 bytes, 250 bytes would give two
    // entries.
    for (std::size_t at = 0; at + kRetiredSize <= old.size(); at += kRetiredSize)
        entries.push_back(old.substr(at, kRetiredSize));
    // A history written by the rebuild is sorted with one entry per code already; any other is
    // put in that order without losing a code.
    std::stable_sort(entries.begin(), entries.end(), CodeBefore);
    std::vector<std::string_view> kept;
    for (std::string_view entry : entries) {
        // After the stable sort, equal codes sit together in file order, and each later one
        // overwrites the earlier. For example, A1, B, A2 sorts to A1, A2, B and is kept as A2, B.
        if (!kept.empty() && !CodeBefore(kept.back(), entry))
            kept.back() = entry;
        else
            kept.push_back(entry);
    }

    std::vector<std::string> retired;
    auto add = [&](const std::vector<CodeChange>& changes, const std::string& date) {
        for (const CodeChange& change : changes) {
            // Only retirements make history entries; other kinds of change appear only among the
            // change records.
            if (change.change != store::kChangeRetired)
                continue;
            std::string entry(kRetiredSize, ' ');
            std::memcpy(entry.data() + store::kRetiredCode.at, change.code.data(), kCodeWidth);
            store::SetText(entry.data(), store::kRetiredDate, date);
            const std::string last = InOfficeLayout(change.before);
            std::memcpy(entry.data() + store::kRetiredLast.at, last.data(), kOfficeSize);
            retired.push_back(std::move(entry));
        }
    };
    add(area, areaDate);
    add(offices, officeDate);
    // Area entries were added first, the stable sort keeps them ahead among equal codes, and
    // std::unique keeps the first of each run. That is why the area entry wins for a code retired
    // from both files.
    std::stable_sort(retired.begin(), retired.end(),
                     [](const std::string& a, const std::string& b) { return CodeBefore(a, b); });
    retired.erase(std::unique(retired.begin(), retired.end(),
                              [](const std::string& a, const std::string& b) { return !CodeBefore(a, b); }),
                  retired.end());

    std::string merged;
    merged.reserve((kept.size() + retired.size()) * kRetiredSize);
    std::size_t k = 0;
    // This is a two-way merge of two lists already sorted by code. For example, kept 100, 200 and
    // retired 200, 300 give 100, new 200, new 300. The result stays sorted with one entry per
    // code.
    for (const std::string& entry : retired) {
        for (; k < kept.size() && CodeBefore(kept[k], entry); ++k)
            merged += kept[k];
        if (k < kept.size() && !CodeBefore(entry, kept[k]))
            ++k; // retired again: the new entry replaces the old
        merged += entry;
    }
    for (; k < kept.size(); ++k)
        merged += kept[k];
    return merged;
}

std::string ChangeRecords(const std::vector<CodeChange>& area, const std::vector<CodeChange>& offices)
{
    using Record = std::array<char, kChangeSize>;
    static_assert(sizeof(Record) == kChangeSize);
    std::vector<Record> records;
    records.reserve(area.size() + offices.size());
    auto add = [&](const std::vector<CodeChange>& changes, char source) {
        for (const CodeChange& change : changes) {
            Record& record = records.emplace_back();
            record.fill(' ');
            std::memcpy(record.data() + store::kChangeCode.at, change.code.data(), kCodeWidth);
            record[store::kChangeKind.at] = change.change;
            record[store::kChangeSource.at] = source;
            store::PutInt32(record.data() + store::kChangeRowsBefore.at, change.rowsBefore);
            store::PutInt32(record.data() + store::kChangeRowsAfter.at, change.rowsAfter);
            // The record was filled with spaces first, so a before or after shorter than the
            // office layout, such as an area record, leaves the rest blank; a longer one is cut at
            // the office size.
            std::memcpy(record.data() + store::kChangeBefore.at, change.before.data(),
                        std::min(change.before.size(), kOfficeSize));
            std::memcpy(record.data() + store::kChangeAfter.at, change.after.data(),
                        std::min(change.after.size(), kOfficeSize));
        }
    };
    add(area, store::kSourceArea);
    add(offices, store::kSourceOffice);
    // Code, change and source are the record's first bytes.
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        // std::sort is not stable, so records equal in these leading bytes may come out in any
        // order.
        return std::memcmp(a.data(), b.data(), store::kChangeRowsBefore.at) < 0;
    });
    std::string all;
    all.reserve(records.size() * kChangeSize);
    for (const Record& record : records)
        all.append(record.data(), record.size());
    return all;
}

} // namespace rebuild
