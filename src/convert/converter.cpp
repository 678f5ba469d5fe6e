/*
 * Answers the rows of a list in one of three directions: an address gets its code, a code gets its
 * address, or a code written beside an address is checked against it. Run checks the layout, opens
 * what the direction reads, then calls AnswerRow for each row. AnswerRow joins the layout's
 * columns into one text and hands it to AnswerAddress, AnswerCode or AnswerCheck. Impl makes the
 * resolver and the code lookup at first use and reuses its buffers from row to row. Address fills
 * `located`, which CompareWritten then reads, so CompareWritten must follow Address for the same
 * row. Only a fault from a data file ends a run; any text a row holds gets an answer.
 */
#include "convert/converter.h"

#include "convert/cell_reading.h"
#include "text/codec.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <vector>

namespace convert {
namespace {

// Rows answered between two publications of the answers and two calls of the progress.
constexpr std::size_t kRowsPerBlock = 256;
// A UTF-16 text takes at most three UTF-8 bytes a unit: a longer cell is longer than the resolver
// reads, and is not decoded to find that out.
constexpr std::size_t kMaxAddressBytes = 3 * locate::kMaxAddressLength;

// True for an empty text, or one made only of ASCII blanks and ideographic spaces.
bool IsBlankText(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == ' ' || utf8[i] == '\t' || utf8[i] == '\r' || utf8[i] == '\n')
            continue;
        // The ideographic space is three bytes in UTF-8: this skips two, and the loop's increment
        // skips the third.
        if (utf8.substr(i).starts_with("\u3000")) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

// Counts distinct codes by sorting views of them and measuring what std::unique leaves. For
// example, codes 0600042, 0600042 and 0010010 give 2, and no records give 0.
int32_t DistinctCodes(const std::vector<store::FoundRow>& records)
{
    std::vector<std::string_view> codes;
    codes.reserve(records.size());
    for (const store::FoundRow& located : records)
        codes.push_back(store::Text(located.record.code));
    std::sort(codes.begin(), codes.end());
    return static_cast<int32_t>(std::unique(codes.begin(), codes.end()) - codes.begin());
}

// The state of an address's answer: how the resolver reached its records.
Status StatusOfLocated(store::Reached reached)
{
    // Reached::None, and any value the switch does not list, falls through to NotFound.
    switch (reached) {
    case store::Reached::TownAndNote:
        return Status::TownAndNote;
    case store::Reached::TownOnly:
        return Status::TownOnly;
    case store::Reached::CityOnly:
        return Status::CityOnly;
    case store::Reached::Several:
        return Status::Several;
    case store::Reached::OfficeName:
        return Status::OfficeName;
    case store::Reached::None:
        break;
    }
    return Status::NotFound;
}

// A town as its rows compare: the name before its note (大通西 of 大通西（１～１９丁目）).
std::u16string TownName(const store::OfficeRecord& record)
{
    std::u16string town = text::ToUtf16(store::Text(record.town));
    // The note opens with a full-width parenthesis; a town without one is returned whole.
    const std::size_t note = town.find(u'（');
    if (note != std::u16string::npos)
        town.resize(note);
    return town;
}

bool SameCity(const store::OfficeRecord& a, const store::OfficeRecord& b)
{
    // The fields are compared as the record holds them, not through store::Text.
    return a.prefecture == b.prefecture && a.city == b.city;
}

// A row of a building with codes of its own, by floor.
bool OfBuilding(const store::OfficeRecord& record)
{
    // A floor's row ends in 階）, and the row for the basement or an unknown floor ends in
    // （地階・階層不明）.
    const std::u16string town = text::ToUtf16(store::Text(record.town));
    return town.ends_with(u"階）") || town.ends_with(u"（地階・階層不明）");
}

} // namespace

// The reason is reset first. A code that is not found clears the counts and the place. A found
// code decodes its row into the place and always counts as one code. An area code whose count is 3
// gets Several with 3 records. An office or retired code is always one record. A row kind outside
// these three leaves the status as it was.
void AnswerFromCode(const lookup::CodeAnswer& code, PlaceDecoder& decoder, RowAnswer& answer)
{
    answer.reason = Reason::None;
    if (!code.found) {
        answer.status = Status::NotFound;
        answer.reason = Reason::UnknownCode;
        answer.records = 0;
        answer.codes = 0;
        answer.place = Place{};
        return;
    }
    decoder.Decode(code.row, answer.place);
    answer.codes = 1;
    switch (code.row.kind) {
    case store::RowKind::Area:
        answer.status = code.count > 1 ? Status::Several : Status::Found;
        answer.records = code.count;
        return;
    case store::RowKind::Office:
        answer.status = Status::Office;
        answer.records = 1;
        return;
    case store::RowKind::Retired:
        answer.status = Status::Retired;
        answer.records = 1;
        return;
    }
}

// Holds both data readers and buffers reused across rows. `located` keeps the last address's
// records for CompareWritten, and `records` keeps a code's rows. `joined` holds the joined cells
// of AnswerRow, and the view it passes on stays valid only until the next joined row.
struct Converter::Impl
{
    Impl(store::DataFolder dataFolder, ConvertOptions convertOptions)
        : folder(std::move(dataFolder)), options(convertOptions)
    {}

    // OpenResolver makes the resolver once but calls its Open on every call. OpenCodes opens the
    // lookup once and keeps the fault, so a failed open is returned again without being retried.
    store::Fault OpenResolver();
    store::Fault OpenCodes();
    // The address's answer, its records kept in `located`.
    store::Fault Address(std::string_view utf8, std::string_view name, RowAnswer& answer);
    // answer.writtenCode against the records found for the address.
    store::Fault CompareWritten(RowAnswer& answer);
    // The code that covers a retired code's last address now, where one does.
    store::Fault NowCode(RowAnswer& answer);

    store::DataFolder folder;
    ConvertOptions options;
    std::unique_ptr<locate::AddressResolver> resolver;
    std::unique_ptr<lookup::CodeLookup> codes;
    // The fault of the lookup's only Open, returned by each later OpenCodes.
    store::Fault codesFault;
    PlaceDecoder decoder;
    std::vector<store::FoundRow> records;
    locate::LocateResult located;
    std::string joined;
};

// Each direction's first row opens the resolver here, and Address also calls this for every row it
// does not refuse first.
store::Fault Converter::Impl::OpenResolver()
{
    if (!resolver)
        resolver = std::make_unique<locate::AddressResolver>(folder);
    return resolver->Open();
}

store::Fault Converter::Impl::OpenCodes()
{
    if (!codes) {
        codes = std::make_unique<lookup::CodeLookup>();
        codesFault = codes->Open(folder);
    }
    return codesFault;
}

// `located` is cleared first, so CompareWritten never sees a previous row's records. A blank or
// overlong text is answered without opening the resolver.
store::Fault Converter::Impl::Address(std::string_view utf8, std::string_view name, RowAnswer& answer)
{
    located.records.clear();
    located.writtenCode.clear();
    answer.status = Status::NotFound;
    if (IsBlankText(utf8)) {
        answer.reason = Reason::Empty;
        return {};
    }
    if (utf8.size() > kMaxAddressBytes) {
        answer.reason = Reason::TooLong;
        return {};
    }
    if (store::Fault fault = OpenResolver())
        return fault;
    const std::u16string address = text::Utf8ToUtf16(utf8);
    // A name over the limit is dropped rather than refused, so the address is still located.
    const std::u16string nameText = name.size() <= kMaxAddressBytes ? text::Utf8ToUtf16(name) : std::u16string();
    located = resolver->Locate(address, nameText);
    if (located.fault)
        return located.fault;
    if (located.refused) {
        // The resolver refused: TooLong if the decoded address has more UTF-16 units than it
        // reads, else Empty.
        answer.reason = address.size() > locate::kMaxAddressLength ? Reason::TooLong : Reason::Empty;
        return {};
    }
    // The written code is kept even when no record is found, so that the caller still sees it.
    if (!located.writtenCode.empty())
        answer.writtenCode = text::Utf16ToUtf8(located.writtenCode);
    if (located.records.empty()) {
        answer.reason = Reason::UnknownAddress;
        return {};
    }
    answer.oldCity = text::Utf16ToUtf8(located.oldCity);
    answer.records = static_cast<int32_t>(located.records.size());
    answer.codes = DistinctCodes(located.records);
    // The place is that of the first record; the rest appear only as candidates.
    decoder.Decode(located.records.front(), answer.place);
    answer.reached = located.reached;
    answer.status = StatusOfLocated(located.reached);
    if (options.addressFurigana)
        answer.place.furigana = resolver->Furigana(address, located.records);
    // Candidates are filled only for more than one record. With one record they stay as the caller
    // left them, which is empty after the reset in each Answer method.
    if (options.keepCandidates && located.records.size() > 1) {
        answer.candidates.resize(located.records.size());
        for (std::size_t i = 0; i < located.records.size(); ++i) {
            decoder.Decode(located.records[i], answer.candidates[i]);
            if (options.addressFurigana)
                answer.candidates[i].furigana = resolver->Furigana(address, located.records, i);
        }
    }
    return {};
}

// The written code first matches when it equals any found record's code exactly. Otherwise its own
// rows are read and compared town by town with the address's area rows.
store::Fault Converter::Impl::CompareWritten(RowAnswer& answer)
{
    const std::string& writtenCode = answer.writtenCode;
    answer.checkReason = Reason::None;
    // Nothing to compare with.
    if (answer.status == Status::NotFound) {
        answer.check = Check::Undecided;
        return {};
    }
    if (std::any_of(located.records.begin(), located.records.end(),
                    [&](const store::FoundRow& row) { return store::Text(row.record.code) == writtenCode; })) {
        answer.check = Check::Match;
        return {};
    }
    if (store::Fault fault = OpenCodes())
        return fault;
    // Widens each byte to one UTF-16 unit, which reads the ASCII digits of a code correctly.
    const std::u16string code(writtenCode.begin(), writtenCode.end());
    lookup::CodeAnswer own;
    if (store::Fault fault = codes->Find(code, own))
        return fault;
    // Mismatch is set here as the default. The loop below may raise it to Match, and the switch
    // after it may soften it to Undecided.
    answer.check = Check::Mismatch;
    if (!own.found || own.row.kind == store::RowKind::Retired) {
        answer.checkReason = own.found ? Reason::RetiredCode : Reason::UnknownCode;
        return {};
    }
    // An office code has its single row; an area code reads up to kMaxLocatedRecords rows into the
    // shared buffer.
    if (own.row.kind == store::RowKind::Office) {
        records.assign(1, own.row);
    } else if (store::Fault fault = codes->Records(code, locate::kMaxLocatedRecords, records)) {
        return fault;
    }
    // Where the written code's rows lie against the address's.
    bool sameCity = false;
    bool sameTown = false;
    // Only the address's area rows are compared; its office rows are skipped.
    for (const store::FoundRow& area : located.records) {
        if (area.kind != store::RowKind::Area)
            continue;
        const std::u16string town = TownName(area.record);
        for (const store::FoundRow& row : records) {
            if (!SameCity(row.record, area.record))
                continue;
            sameCity = true;
            const std::u16string written = TownName(row.record);
            // An office's town may be written shorter than the area row's; a building's name
            // follows its town's.
            const bool building = OfBuilding(row.record);
            // An office's shorter town must be a prefix of the area's, so office town 大通 matches
            // area town 大通西. A building's town must start with the area's town. Other rows must
            // name the same town. The empty checks keep an empty name from matching every town.
            const bool inTown = row.kind == store::RowKind::Office ? town.starts_with(written) && !written.empty()
                                : building                         ? written.starts_with(town) && !town.empty()
                                                                   : written == town;
            if (!inTown)
                continue;
            sameTown = true;
            // An office's own code, or a building's of the town, is the address's as much as the town's code.
            if (row.kind == store::RowKind::Office || building) {
                answer.check = Check::Match;
                return {};
            }
        }
    }
    // Only uncertain answers soften. TownOnly and Several become Undecided where the written code
    // shares a town with the address. CityOnly becomes Undecided where it shares a city. Every
    // other status keeps Mismatch.
    switch (answer.status) {
    case Status::TownOnly:
    case Status::Several:
        answer.check = sameTown ? Check::Undecided : Check::Mismatch;
        break;
    case Status::CityOnly:
        answer.check = sameCity ? Check::Undecided : Check::Mismatch;
        break;
    default:
        break;
    }
    return {};
}

// Locates the retired code's last prefecture, city and town as one text. A place missing any of
// the three is left without a current code.
store::Fault Converter::Impl::NowCode(RowAnswer& answer)
{
    const Place& last = answer.place;
    if (last.prefecture.empty() || last.city.empty() || last.town.empty())
        return {};
    if (store::Fault fault = OpenResolver())
        return fault;
    const locate::LocateResult now = resolver->Locate(text::Utf8ToUtf16(last.prefecture + last.city + last.town));
    if (now.fault)
        return now.fault;
    // Only where the town has one row now, or its numbers tell the row: else no code covers it.
    if (now.reached == store::Reached::TownAndNote && DistinctCodes(now.records) == 1 &&
        store::Text(now.records.front().record.code) != last.code)
        answer.nowCode = store::Text(now.records.front().record.code);
    return {};
}

Converter::Converter(store::DataFolder folder, ConvertOptions options)
    : impl(std::make_unique<Impl>(std::move(folder), options))
{}

Converter::~Converter() = default;

// Check opens the resolver and then the codes; None opens nothing and gives no fault.
store::Fault Converter::Open(Direction direction)
{
    switch (direction) {
    case Direction::ToCode:
        return impl->OpenResolver();
    case Direction::ToAddress:
        return impl->OpenCodes();
    case Direction::Check:
        if (store::Fault fault = impl->OpenResolver())
            return fault;
        return impl->OpenCodes();
    case Direction::None:
        break;
    }
    return {};
}

store::Fault Converter::AnswerAddress(std::string_view utf8, RowAnswer& answer, std::string_view name)
{
    // The answer is reset, so no field from an earlier row stays on it.
    answer = RowAnswer{};
    if (store::Fault fault = impl->Address(utf8, name, answer))
        return fault;
    // A code written before the address is checked as a column of codes is.
    if (!answer.writtenCode.empty())
        return impl->CompareWritten(answer);
    return {};
}

// The address is always answered first, so the check compares against its records.
store::Fault Converter::AnswerCheck(std::string_view address, std::string_view code, std::string_view name,
                                    RowAnswer& answer)
{
    answer = RowAnswer{};
    if (store::Fault fault = impl->Address(address, name, answer))
        return fault;
    if (IsBlankText(code)) {
        // The address's own cell may hold the code.
        if (!answer.writtenCode.empty())
            return impl->CompareWritten(answer);
        answer.check = Check::NoCode;
        answer.checkReason = Reason::Empty;
        return {};
    }
    const std::optional<CellCode> cell = ReadCode(code, impl->options.restoreDroppedZeros);
    // A code cell that does not read as a code also drops any code written in the address's cell.
    if (!cell) {
        answer.writtenCode.clear();
        answer.check = Check::NoCode;
        answer.checkReason = Reason::NotACode;
        return {};
    }
    // A readable code in the code column replaces any code written before the address.
    answer.writtenCode = text::Utf16ToUtf8(cell->code);
    answer.restoredZeros = cell->restoredZeros;
    return impl->CompareWritten(answer);
}

store::Fault Converter::AnswerCode(std::string_view utf8, RowAnswer& answer)
{
    answer = RowAnswer{};
    answer.status = Status::NotFound;
    if (IsBlankText(utf8)) {
        answer.reason = Reason::Empty;
        return {};
    }
    const std::optional<CellCode> cell = ReadCode(utf8, impl->options.restoreDroppedZeros);
    if (!cell) {
        answer.reason = Reason::NotACode;
        return {};
    }
    if (store::Fault fault = impl->OpenCodes())
        return fault;
    lookup::CodeAnswer code;
    if (store::Fault fault = impl->codes->Find(cell->code, code))
        return fault;
    AnswerFromCode(code, impl->decoder, answer);
    answer.restoredZeros = cell->restoredZeros;
    answer.writtenCode = text::Utf16ToUtf8(cell->code);
    // An area code spread over several rows has them read, decoded and joined. If they join into
    // one place it is Found. Otherwise the candidates are kept when the options ask for them.
    if (code.found && code.row.kind == store::RowKind::Area && code.count > 1) {
        // A town whose note the post office continued over several rows is one town.
        if (store::Fault fault = impl->codes->Records(cell->code, locate::kMaxLocatedRecords, impl->records))
            return fault;
        std::vector<Place> places(impl->records.size());
        for (std::size_t i = 0; i < impl->records.size(); ++i)
            impl->decoder.Decode(impl->records[i], places[i]);
        JoinContinuedRows(places);
        answer.place = places.front();
        if (places.size() == 1)
            answer.status = Status::Found;
        else if (impl->options.keepCandidates)
            answer.candidates = std::move(places);
    }
    // A retired code is then looked up for the code that covers its address now.
    if (answer.status == Status::Retired)
        return impl->NowCode(answer);
    return {};
}

store::Fault Converter::AnswerRow(const table::Table& list, const Layout& layout, std::size_t row, RowAnswer& answer)
{
    std::string_view cell = list.Cell(row, layout.columns.front());
    // Cells are joined with no separator, so 東京都 and 港区 read as 東京都港区.
    if (layout.columns.size() > 1) {
        impl->joined.clear();
        for (const std::size_t column : layout.columns)
            impl->joined += list.Cell(row, column);
        cell = impl->joined;
    }
    // A layout with no name column passes an empty name, and Check with no code column passes an
    // empty code, which takes the blank-code path.
    const std::string_view name = layout.nameColumn ? list.Cell(row, *layout.nameColumn) : std::string_view();
    switch (layout.direction) {
    case Direction::ToCode:
        return AnswerAddress(cell, answer, name);
    case Direction::ToAddress:
        return AnswerCode(cell, answer);
    case Direction::Check:
        return AnswerCheck(cell, layout.codeColumn ? list.Cell(row, *layout.codeColumn) : std::string_view(), name,
                           answer);
    case Direction::None:
        break;
    }
    // A layout with no direction gets an empty answer and no fault.
    answer = RowAnswer{};
    return {};
}

bool Runnable(const Layout& layout)
{
    return !layout.columns.empty() && layout.direction != Direction::None &&
           (layout.direction != Direction::Check || layout.codeColumn.has_value());
}

RunResult Converter::Run(const table::Table& list, const Layout& layout, Answers& answers, const RunOptions& options)
{
    // Every answer is overwritten, starting from row 0. Before each row the cancel flag is read
    // with a relaxed load. On cancel or fault, the rows before the current one are published.
    assert(answers.Size() == list.RowCount());
    RunResult result;
    if (!Runnable(layout)) {
        result.end = RunEnd::NoColumn;
        return result;
    }
    const std::size_t total = list.RowCount();
    answers.Publish(0);
    auto report = [&](std::size_t done) {
        answers.Publish(done);
        if (options.progress)
            options.progress(done, total);
    };
    if ((result.fault = Open(layout.direction))) {
        result.end = RunEnd::Failed;
        return result;
    }
    for (std::size_t row = 0; row < total; ++row) {
        if (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) {
            report(row);
            result.end = RunEnd::Cancelled;
            return result;
        }
        RowAnswer& answer = answers[row];
        // Only row 0 can be the header, and it gets Status::Header without being read.
        if (row == 0 && layout.header) {
            answer = RowAnswer{};
            answer.status = Status::Header;
        } else {
            result.fault = AnswerRow(list, layout, row, answer);
            if (result.fault) {
                report(row);
                result.end = RunEnd::Failed;
                return result;
            }
        }
        // With 600 rows, reports come at 256 and 512, then at 600 below. With 512 rows the in-loop
        // report at 512 is skipped, so the final report is the only one for 512.
        if ((row + 1) % kRowsPerBlock == 0 && row + 1 < total)
            report(row + 1);
    }
    report(total);
    return result;
}

} // namespace convert
