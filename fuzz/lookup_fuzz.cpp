// Start-up, browsing, both searches, Copy and shutdown over four arbitrary data files and the
// offices' two, driven the way the window drives them. Whatever the files hold, every command
// ends, lists no more rows than the file has records (a search no more than 1000), lists only
// records that are in the file, copies the record its row shows, and writes nothing but the
// remembered positions.
//
// Input: a byte of copy options (bit 64: the offices' files follow ubinno.dat), three
// little-endian 32-bit row choices (List1, List2, List3), the number and the address search
// texts (a length byte, then UTF-8), fuken.dat, city.dat and ubinno.dat (a 16-bit length, then
// the bytes; 0xFFFF leaves the file out), with bit 64 jigyosyo.dat and jigyoind.dat the same
// way, and ubinind.dat as the rest.

#include "fuzz_support.h"
#include "lookup/browse.h"
#include "lookup/copy.h"
#include "lookup/positions.h"
#include "lookup/rows.h"
#include "lookup/search.h"
#include "lookup/typed_text.h"
#include "store/data_files.h"
#include "text/codec.h"
#include "text/fixed_width.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A 16-bit length of this value leaves a file out, so a file given in the input has at most 0xFFFE
// bytes.
constexpr unsigned kAbsent = 0xFFFF;
// Passed to every extent function, whose result must not be negative.
constexpr int32_t kTwipsPerPixel = 15;

// The scratch folder named "program", made once in LLVMFuzzerInitialize and emptied and refilled
// for every input.
std::string* program = nullptr;

// Collects, in order, the code page 932 rows that ListPrefectures or a browse step hands out.
class ListRows final : public lookup::RowSink
{
public:
    void AddRow(std::string_view cp932) override { rows.emplace_back(cp932); }
    std::vector<std::string> rows;
};

// One search row as the sink received it: its text, the area part of its record, its record number
// and the whole found row, which is what office rows are checked through.
struct FoundRow
{
    std::string row;
    store::PostcodeRecord record; // the area fields
    int32_t number = 0;
    store::FoundRow found;
};

class SearchRows final : public lookup::SearchSink
{
public:
    void AddSearchRow(std::string_view cp932Row, const store::FoundRow& row) override
    {
        // The record number is kept apart so the checks can compare it with the number read back
        // out of the row text.
        rows.push_back({std::string(cp932Row), store::AreaPart(row.record), row.recordNumber, row});
    }
    std::vector<FoundRow> rows;
};

// The data files as they were written for this input.
struct Files
{
    // Exactly the bytes written for this input, and empty for a file left out, which matches what
    // ReadFile returns for a missing file.
    std::string fuken, city, ubinno, ubinind, jigyosyo, jigyoind;
    // Counts whole records only, so a file 2.5 records long counts 2.
    int32_t PostcodeRecords() const { return static_cast<int32_t>(ubinno.size() / store::kPostcodeRecordSize); }
    int32_t CityRecords() const { return static_cast<int32_t>(city.size() / store::kCityRecordSize); }
    int32_t OfficeRecords() const { return static_cast<int32_t>(jigyosyo.size() / store::kOfficeRecordSize); }
    int32_t PrefectureRecords() const { return static_cast<int32_t>(fuken.size() / store::kPrefectureRecordSize); }

    // Record numbers start at 1: record n is read from offset (n - 1) times the record size, so n
    // must lie within PostcodeRecords.
    store::PostcodeRecord Postcode(int32_t n) const
    {
        store::PostcodeRecord record;
        store::Decode(ubinno.data() + static_cast<std::size_t>(n - 1) * store::kPostcodeRecordSize, record);
        return record;
    }
};

// Numbered like Files::Postcode, but over jigyosyo.dat.
store::OfficeRecord OfficeAt(const Files& files, int32_t n)
{
    store::OfficeRecord record;
    store::Decode(files.jigyosyo.data() + static_cast<std::size_t>(n - 1) * store::kOfficeRecordSize, record);
    return record;
}

// Compares all six office fields, where SameRecord compares only four.
bool SameOffice(const store::OfficeRecord& a, const store::OfficeRecord& b)
{
    return a.prefecture == b.prefecture && a.city == b.city && a.town == b.town && a.code == b.code &&
           a.street == b.street && a.name == b.name;
}

// Compares only the four area fields, the part the search sink keeps.
bool SameRecord(const store::PostcodeRecord& a, const store::PostcodeRecord& b)
{
    return a.prefecture == b.prefecture && a.city == b.city && a.town == b.town && a.code == b.code;
}

// A user's click on one of `count` rows.
int32_t Pick(int32_t choice, std::size_t count)
{
    // The choice is taken as unsigned, so negative choices still land in range: -1 becomes
    // 4294967295, which for 47 rows picks row 41. count must not be zero; every caller either
    // checks for rows first or adds one.
    return static_cast<int32_t>(static_cast<uint32_t>(choice) % count);
}

// Replays one window session over the written files and checks each answer against the files' own
// bytes. StartUp must come first and return true before any other command, since it fills the
// counts, the browse state and the three lists they rely on.
class Session
{
public:
    // files must outlive the session; folder opens the program folder shared by every input.
    Session(const Files& written, const lookup::CopyOptions& copyOptions)
        : files(written), options(copyOptions), folder(*program)
    {}

    // The window's StartUp; false when it ends without data.
    bool StartUp()
    {
        // Whatever their bytes, the counts must equal the whole records in each file.
        counts = store::CountDataFiles(folder);
        // fuken.dat as start-up saw it, handed on to StorePositions at shutdown.
        startUpFuken = folder.Identity()[0];
        FUZZ_CHECK(counts.prefectureCount == files.PrefectureRecords() && counts.cityCount == files.CityRecords() &&
                   counts.postcodeCount == files.PostcodeRecords());
        // Without data the window stops here, and the caller runs no other command.
        if (!lookup::DataPresent(counts))
            return false;
        ListRows sink;
        const lookup::FillResult listed = lookup::ListPrefectures(folder, counts.prefectureCount, sink);
        FUZZ_CHECK(listed.rowCount == static_cast<int32_t>(sink.rows.size()));
        // Lists at least one record fewer than fuken.dat holds, and every row is 8 bytes.
        FUZZ_CHECK(listed.rowCount <= counts.prefectureCount - 1);
        for (const std::string& row : sink.rows)
            FUZZ_CHECK(row.size() == 8);
        // Kept even when the fill faulted, since the rows were already added.
        list1 = sink.rows.size();
        if (listed.fault)
            return false;
        state = lookup::BrowseState{};
        // The window's own restoring of the positions.
        const lookup::StartPositions start =
            lookup::RestorePositions(folder, counts, static_cast<int32_t>(list1), state);
        if (start.fault)
            return false;
        FUZZ_CHECK(start.prefectureRow >= 0 && static_cast<std::size_t>(start.prefectureRow) < list1);
        state.prefectureIndex = start.prefectureRow;
        // A city row of -1 still needs a usable index for the browse steps, so it is clamped to 0.
        state.cityIndex = std::max(start.cityRow, 0);
        Step2();
        // The restored city row is -1, a row of List2, or 0 with List2 empty.
        FUZZ_CHECK(start.cityRow >= -1 &&
                   (start.cityRow == -1 || static_cast<std::size_t>(start.cityRow) < list2.size() ||
                    (start.cityRow == 0 && list2.empty())));
        // Positions other than 0, 0 must be exactly the ones stored in the settings record.
        if (start.prefectureRow != 0 || start.cityRow != 0)
            FUZZ_CHECK(start.prefectureRow == state.savedPrefectureIndex && start.cityRow == state.savedCityIndex,
                       "positions kept that were not stored");
        Step3();
        return true;
    }

    // List1's click on a row, then List2's, then a click on a row of List3 (Copy).
    void Browse(int32_t prefectureChoice, int32_t cityChoice, int32_t townChoice)
    {
        // As in the window, a new prefecture refills List2 and resets the city to the first row
        // before List3 is filled.
        if (list1 > 0) {
            state.prefectureIndex = Pick(prefectureChoice, list1);
            Step2();
            state.cityIndex = 0;
            Step3();
        }
        if (!list2.empty()) {
            state.cityIndex = Pick(cityChoice, list2.size());
            Step3();
        }
        if (!list3.empty()) {
            const int32_t row = Pick(townChoice, list3.size());
            // false marks a List3 row; CopySearchRow passes true for a search row.
            const auto number =
                lookup::ChosenRecordNumber(false, list3[static_cast<std::size_t>(row)], row, state.firstPostcode);
            FUZZ_CHECK(number.has_value());
            const store::PostcodeRecord copied = Copy(*number);
            // The copied record must show exactly the row that was clicked.
            FUZZ_CHECK(lookup::BrowseRow(copied) == list3[static_cast<std::size_t>(row)], "Copy took another record");
        }
    }

    // The steps given positions straight from the input, as a damaged settings record could.
    void BrowseAnywhere(int32_t prefectureIndex, int32_t cityIndex, int32_t recordNumber)
    {
        // A fresh state, so nothing from the session's own browsing carries over.
        lookup::BrowseState any;
        any.prefectureIndex = prefectureIndex;
        const store::Fault stepped = lookup::BrowseStep1(folder, any);
        const bool inside = prefectureIndex >= 0 && prefectureIndex < counts.prefectureCount;
        // Step 1 must fault exactly when the index lies outside 0 to prefectureCount - 1.
        FUZZ_CHECK(static_cast<bool>(stepped) == !inside);
        ListRows cities;
        // Steps 2 and 3 still run after a fault, using whatever state step 1 left, and must still
        // list no more rows than the files have records.
        const lookup::FillResult two = lookup::BrowseStep2(folder, any, cities);
        FUZZ_CHECK(two.rowCount == static_cast<int32_t>(cities.rows.size()) && two.rowCount <= counts.cityCount);
        any.cityIndex = cityIndex;
        ListRows towns;
        const lookup::FillResult three = lookup::BrowseStep3(folder, any, towns);
        FUZZ_CHECK(three.rowCount == static_cast<int32_t>(towns.rows.size()) && three.rowCount <= counts.postcodeCount);
        store::PostcodeRecord record;
        const store::Fault read = lookup::ReadCopyRecord(folder, recordNumber, record);
        // Reading for Copy faults exactly when the number lies outside 1 to postcodeCount; a
        // number in range must give back that record of ubinno.dat.
        FUZZ_CHECK(static_cast<bool>(read) == !(recordNumber >= 1 && recordNumber <= counts.postcodeCount));
        if (!read)
            FUZZ_CHECK(SameRecord(record, files.Postcode(recordNumber)));
    }

    void NumberSearch(const std::string& typedUtf8, int32_t rowChoice)
    {
        const std::u16string searchText = lookup::CleanNumberText(text::Utf8ToUtf16(typedUtf8));
        // As in the window, the cleaned text must be non-empty and all digits before any search
        // runs.
        if (searchText.empty() || lookup::HasNonDigit(searchText))
            return;
        SearchRows sink;
        const lookup::SearchResult result = lookup::NumberSearch(folder, searchText, counts.indexCount, sink);
        CheckSearch(result, sink);
        // At most one row per index record across ubinind.dat and jigyoind.dat.
        FUZZ_CHECK(result.rowCount <=
                   counts.indexCount + static_cast<int32_t>(files.jigyoind.size() / store::kIndexRecordSize));
        // A search that found nothing and had no fault lists no rows.
        if (!result.fault && !result.found)
            FUZZ_CHECK(result.rowCount == 0);
        for (const FoundRow& found : sink.rows) {
            const std::u16string code = text::ToUtf16(store::RawText(found.record.code));
            // Each listed code must begin with the typed digits: "123" matches 1230001 but not
            // 0123000.
            FUZZ_CHECK(code.compare(0, searchText.size(), searchText) == 0, "a row whose code does not match");
        }
        CopySearchRow(sink, rowChoice);
    }

    void AddressSearch(const std::string& typedUtf8, int32_t rowChoice)
    {
        const std::u16string typed = text::Utf8ToUtf16(typedUtf8);
        const std::u16string searchText(lookup::CleanAddressText(typed));
        if (searchText.empty())
            return;
        SearchRows sink;
        const lookup::SearchResult result = lookup::AddressSearch(folder, searchText, counts.postcodeCount, sink);
        CheckSearch(result, sink);
        // Unlike the number search, the address search must not fault on any files at all.
        FUZZ_CHECK(!result.fault, store::Describe(result.fault));
        // Exactly the records whose city and town contain the text, in record order, the first 1000.
        // A text that cannot be written in code page 932 (such as U+FFFD, which only stands for
        // damaged bytes) finds nothing.
        std::vector<int32_t> expected;
        const bool writable = text::FromUtf16(searchText).has_value();
        // expected is built by brute force over the decoded files, without the search code.
        for (int32_t n = 1; writable && n <= counts.postcodeCount && expected.size() < lookup::kMaxSearchRows; ++n) {
            const store::PostcodeRecord record = files.Postcode(n);
            // City and town are joined before the search, so a text may span the two: city "AB"
            // and town "CD" match "BC".
            const std::u16string searched =
                text::ToUtf16(store::RawText(record.city)) + text::ToUtf16(store::RawText(record.town));
            if (searched.find(searchText) != std::u16string::npos)
                expected.push_back(n);
        }
        // Then the offices whose name, or whose town directly followed by its street, contains it,
        // in file order, up to 1000 rows in all.
        for (int32_t n = 1; writable && n <= files.OfficeRecords() && expected.size() < lookup::kMaxSearchRows; ++n) {
            const store::OfficeRecord office = OfficeAt(files, n);
            const std::u16string address =
                text::ToUtf16(store::Text(office.town)) + text::ToUtf16(store::Text(office.street));
            if (text::ToUtf16(store::Text(office.name)).find(searchText) != std::u16string::npos ||
                address.find(searchText) != std::u16string::npos)
                expected.push_back(-n);
        }
        // Offices are kept as negative numbers so both kinds share one ordered list: postcode
        // records 3 and 7 and office 2 give 3, 7, -2.
        std::vector<int32_t> listed;
        for (const FoundRow& found : sink.rows)
            listed.push_back(found.found.kind == store::RowKind::Office ? -found.number : found.number);
        FUZZ_CHECK(listed == expected,
                   std::to_string(listed.size()) + " rows listed, " + std::to_string(expected.size()) + " expected");
        CopySearchRow(sink, rowChoice);
    }

    // The window's ShutDown: the two positions go into the closing record, nothing else changes.
    void ShutDown(int32_t list1Position, int32_t list2Position)
    {
        // Each position runs from -1 up to its list's last row, as the driver picks them.
        const lookup::StoreResult stored =
            lookup::StorePositions(folder, counts, startUpFuken, list1Position, list2Position);
        const std::string after = fuzzsupport::ReadFile(folder.PathOf(store::DataFile::Prefecture));
        // Storing must never grow or shrink the file.
        FUZZ_CHECK(after.size() == files.fuken.size());
        if (stored.outcome != lookup::StoreOutcome::Stored) {
            // Any outcome but Stored must leave every byte as it was.
            FUZZ_CHECK(after == files.fuken, "positions refused, yet fuken.dat changed");
            return;
        }
        const int32_t settingsRecord = store::SettingsRecordNumber(counts.prefectureCount);
        // Records are numbered from 1, so the settings record ends at settingsRecord times the
        // record size; its last 8 bytes hold the two positions, and numbers is where they begin.
        const std::size_t numbers = static_cast<std::size_t>(settingsRecord) * store::kPrefectureRecordSize - 8;
        // Every byte before and after those 8 must be unchanged.
        FUZZ_CHECK(after.compare(0, numbers, files.fuken, 0, numbers) == 0);
        FUZZ_CHECK(after.compare(numbers + 8, std::string::npos, files.fuken, numbers + 8) == 0);
        // The closing name occupies the 8 bytes that end 2 bytes before the positions.
        FUZZ_CHECK(after.compare(numbers - 10, 8, store::kClosingRecordName) == 0,
                   "positions stored into a record without the closing name");
        // Each position reads back as a 32-bit integer with GetInt32, List1's first and List2's
        // after it.
        FUZZ_CHECK(store::GetInt32(after.data() + numbers) == list1Position);
        FUZZ_CHECK(store::GetInt32(after.data() + numbers + 4) == list2Position);
    }

    // Used by the driver to bound the positions it passes to ShutDown.
    std::size_t List1Rows() const { return list1; }
    std::size_t List2Rows() const { return list2.size(); }

private:
    // Fills List2 from the state's prefecture and returns whether the step faulted.
    bool Step2()
    {
        ListRows sink;
        const lookup::FillResult result = lookup::BrowseStep2(folder, state, sink);
        list2 = sink.rows;
        FUZZ_CHECK(result.rowCount == static_cast<int32_t>(list2.size()));
        FUZZ_CHECK(result.rowCount <= counts.cityCount);
        if (result.rowCount > 0)
            FUZZ_CHECK(state.firstCity >= 1 && int64_t{state.firstCity} + result.rowCount - 1 <= counts.cityCount);
        FUZZ_CHECK(lookup::CityListExtent(result.longestLength, kTwipsPerPixel) >= 0);
        return static_cast<bool>(result.fault);
    }

    void Step3()
    {
        ListRows sink;
        // The same bounds as Step2, this time over ubinno.dat.
        const lookup::FillResult result = lookup::BrowseStep3(folder, state, sink);
        list3 = sink.rows;
        FUZZ_CHECK(result.rowCount == static_cast<int32_t>(list3.size()));
        FUZZ_CHECK(result.rowCount <= counts.postcodeCount);
        if (result.rowCount > 0)
            FUZZ_CHECK(state.firstPostcode >= 1 &&
                       int64_t{state.firstPostcode} + result.rowCount - 1 <= counts.postcodeCount);
        // Row t shows record firstPostcode + t, the one Copy takes for it.
        for (std::size_t t = 0; t < list3.size(); ++t)
            FUZZ_CHECK(list3[t] == lookup::BrowseRow(files.Postcode(state.firstPostcode + static_cast<int32_t>(t))));
        FUZZ_CHECK(lookup::BrowseListExtent(result.longestLength, kTwipsPerPixel) >= 0);
    }

    store::PostcodeRecord Copy(int32_t number)
    {
        store::PostcodeRecord record;
        const store::Fault fault = lookup::ReadCopyRecord(folder, number, record);
        FUZZ_CHECK(!fault, store::Describe(fault));
        FUZZ_CHECK(SameRecord(record, files.Postcode(number)));
        const std::string copied = lookup::CopyText(record, options);
        FUZZ_CHECK(text::Utf16ToUtf8(text::Utf8ToUtf16(copied)) == copied, "the clipboard text is not UTF-8");
        return record;
    }

    void CheckSearch(const lookup::SearchResult& result, const SearchRows& sink)
    {
        FUZZ_CHECK(result.rowCount == static_cast<int32_t>(sink.rows.size()));
        FUZZ_CHECK(result.rowCount <= lookup::kMaxSearchRows);
        // capped is set exactly when the list is full, so a search with exactly 1000 matches also
        // reads as capped.
        FUZZ_CHECK(result.capped == (result.rowCount == lookup::kMaxSearchRows));
        int32_t longest = 0;
        for (const FoundRow& found : sink.rows) {
            // No history file: a retired row never comes.
            FUZZ_CHECK(found.found.kind != store::RowKind::Retired);
            const lookup::RowReference reference{found.found.kind, found.number};
            FUZZ_CHECK(lookup::SearchRowReference(found.row) == reference, "the row names another record");
            // The longest row text, in characters, is compared with result.longestLength after the
            // loop.
            longest = std::max(longest, text::CharCount(lookup::SearchRowText(found.found)));
            // Office rows are checked against jigyosyo.dat; the checks after the continue apply to
            // postcode rows only.
            if (found.found.kind == store::RowKind::Office) {
                FUZZ_CHECK(found.number >= 1 && found.number <= files.OfficeRecords(), std::to_string(found.number));
                FUZZ_CHECK(SameOffice(found.found.record, OfficeAt(files, found.number)));
                FUZZ_CHECK(found.row == lookup::SearchRow(found.found));
                continue;
            }
            FUZZ_CHECK(found.number >= 1 && found.number <= counts.postcodeCount, std::to_string(found.number));
            FUZZ_CHECK(SameRecord(found.record, files.Postcode(found.number)));
            FUZZ_CHECK(found.row == lookup::SearchRow(found.record, found.number));
            FUZZ_CHECK(lookup::SearchRowRecordNumber(found.row) == found.number, "the row names another record");
        }
        FUZZ_CHECK(result.longestLength == longest);
        FUZZ_CHECK(lookup::SearchListExtent(result.longestLength, kTwipsPerPixel) >= 0);
        const std::string summary = lookup::SummaryRow(result.rowCount);
        // The summary row after the list must not read as a record number.
        FUZZ_CHECK(!lookup::SearchRowRecordNumber(summary).has_value(), "the summary row names a record");
    }

    void CopySearchRow(const SearchRows& sink, int32_t rowChoice)
    {
        if (sink.rows.empty())
            return;
        const int32_t row = Pick(rowChoice, sink.rows.size());
        const FoundRow& found = sink.rows[static_cast<std::size_t>(row)];
        // Copy as the window does it: the text of the record the row shows.
        const lookup::CopyOutcome copied =
            lookup::CopyChosenRow(folder, true, found.row, row, state.firstPostcode, options);
        // A failed copy passes its message along with the violation.
        FUZZ_CHECK(copied.text.has_value(), copied.message);
        FUZZ_CHECK(*copied.text == lookup::CopyText(found.found.record, options), "Copy took another record");
        // Office rows stop here, since the checks below reread a postcode record.
        if (found.found.kind == store::RowKind::Office)
            return;
        const auto number = lookup::ChosenRecordNumber(true, found.row, row, state.firstPostcode);
        // The number taken from the row must be the one the sink received with it.
        FUZZ_CHECK(number == found.number);
        Copy(*number);
    }

    const Files& files;
    lookup::CopyOptions options;
    store::DataFolder folder;
    // Filled by StartUp and used to bound every later check.
    store::Counts counts;
    store::FileIdentity startUpFuken;
    // Shared by the browse steps: Step2 and Step3 read its indices, and the checks read firstCity
    // and firstPostcode from it.
    lookup::BrowseState state;
    // List1's row count; the rows themselves are not kept.
    std::size_t list1 = 0;
    std::vector<std::string> list2;
    std::vector<std::string> list3;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Runs once per process, before any input; the folder then persists across all inputs.
    program = new std::string(fuzzsupport::ScratchFolder("program"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Fields are read in the order the header gives; a short input yields zeros and empty texts.
    fuzzsupport::InputReader input(data, size);
    const unsigned flags = input.Byte();
    lookup::CopyOptions options;
    // Bits 1 to 16 set the five copy options, 64 adds the two office files, and 128 leaves
    // ubinind.dat out.
    options.copyAddress = (flags & 1) != 0;
    options.fullWidth = (flags & 2) != 0;
    options.withDash = (flags & 4) != 0;
    options.withPrefecture = (flags & 8) != 0;
    options.withBlanks = (flags & 16) != 0;
    const int32_t prefectureChoice = input.Int32();
    const int32_t cityChoice = input.Int32();
    const int32_t townChoice = input.Int32();
    // A length byte, then that many bytes, so each text is at most 255 bytes.
    const std::string numberText(input.Take(input.Byte()));
    const std::string addressText(input.Take(input.Byte()));

    Files files;
    std::vector<std::string> written;
    // The folder serves every input, so the previous input's files are removed first.
    fuzzsupport::EmptyFolder(*program);
    // Writes a present file and records its name, so the final check can confirm that no other
    // file appeared.
    auto place = [&](store::DataFile file, std::string& bytes, bool present) {
        if (!present)
            return;
        const std::string name(store::FileName(file));
        fuzzsupport::WriteFile(*program + name, bytes);
        written.push_back(name);
    };
    std::vector<std::pair<store::DataFile, std::string*>> chunks = {{store::DataFile::Prefecture, &files.fuken},
                                                                    {store::DataFile::City, &files.city},
                                                                    {store::DataFile::Postcode, &files.ubinno}};
    if ((flags & 64) != 0) {
        chunks.emplace_back(store::DataFile::Office, &files.jigyosyo);
        chunks.emplace_back(store::DataFile::OfficeIndex, &files.jigyoind);
    }
    for (auto [file, bytes] : chunks) {
        // kAbsent takes no bytes and writes no file, and a length beyond the input takes what is
        // left.
        const unsigned length = input.Uint16();
        *bytes = std::string(input.Take(length == kAbsent ? 0 : length));
        place(file, *bytes, length != kAbsent);
    }
    const bool indexPresent = (flags & 128) == 0;
    // Unless bit 128 is set, the index file takes every remaining byte.
    files.ubinind = indexPresent ? std::string(input.Rest()) : std::string();
    place(store::DataFile::Index, files.ubinind, indexPresent);
    // Sorted to match the order of ListFolder.
    std::sort(written.begin(), written.end());

    Session session(files, options);
    if (session.StartUp()) {
        session.Browse(prefectureChoice, cityChoice, townChoice);
        // The same choice picks the row in both search lists.
        session.NumberSearch(numberText, townChoice);
        session.AddressSearch(addressText, townChoice);
        session.BrowseAnywhere(prefectureChoice, cityChoice, townChoice);
        // Pick over count + 1, less 1, gives -1 up to the last row: a choice of 0 gives -1.
        session.ShutDown(Pick(prefectureChoice, session.List1Rows() + 1) - 1,
                         Pick(cityChoice, session.List2Rows() + 1) - 1);
    }
    // Nothing was created, and no file but fuken.dat written.
    FUZZ_CHECK(fuzzsupport::ListFolder(*program) == written);
    // Missing files read back empty, which matches the empty strings kept for files left out.
    FUZZ_CHECK(fuzzsupport::ReadFile(*program + "city.dat") == files.city);
    FUZZ_CHECK(fuzzsupport::ReadFile(*program + "ubinno.dat") == files.ubinno);
    FUZZ_CHECK(fuzzsupport::ReadFile(*program + "ubinind.dat") == files.ubinind);
    FUZZ_CHECK(fuzzsupport::ReadFile(*program + "jigyosyo.dat") == files.jigyosyo);
    FUZZ_CHECK(fuzzsupport::ReadFile(*program + "jigyoind.dat") == files.jigyoind);
    return 0;
}
