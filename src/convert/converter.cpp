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

bool IsBlankText(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == ' ' || utf8[i] == '\t' || utf8[i] == '\r' || utf8[i] == '\n')
            continue;
        if (utf8.substr(i).starts_with("\u3000")) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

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
        return Status::Office;
    case store::Reached::None:
        break;
    }
    return Status::NotFound;
}

} // namespace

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

struct Converter::Impl
{
    Impl(store::DataFolder dataFolder, ConvertOptions convertOptions)
        : folder(std::move(dataFolder)), options(convertOptions)
    {}

    store::Fault OpenResolver();
    store::Fault OpenCodes();

    store::DataFolder folder;
    ConvertOptions options;
    std::unique_ptr<locate::AddressResolver> resolver;
    std::unique_ptr<lookup::CodeLookup> codes;
    store::Fault codesFault;
    PlaceDecoder decoder;
    std::vector<store::FoundRow> records;
    std::string joined;
};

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

Converter::Converter(store::DataFolder folder, ConvertOptions options)
    : impl(std::make_unique<Impl>(std::move(folder), options))
{}

Converter::~Converter() = default;

store::Fault Converter::Open(Direction direction)
{
    switch (direction) {
    case Direction::ToCode:
        return impl->OpenResolver();
    case Direction::ToAddress:
        return impl->OpenCodes();
    case Direction::None:
        break;
    }
    return {};
}

store::Fault Converter::AnswerAddress(std::string_view utf8, RowAnswer& answer)
{
    answer = RowAnswer{};
    answer.status = Status::NotFound;
    if (utf8.empty()) {
        answer.reason = Reason::Empty;
        return {};
    }
    if (utf8.size() > kMaxAddressBytes) {
        answer.reason = Reason::TooLong;
        return {};
    }
    if (store::Fault fault = impl->OpenResolver())
        return fault;
    const std::u16string address = text::Utf8ToUtf16(utf8);
    locate::LocateResult result = impl->resolver->Locate(address);
    if (result.fault)
        return result.fault;
    if (result.refused) {
        answer.reason = address.size() > locate::kMaxAddressLength ? Reason::TooLong : Reason::Empty;
        return {};
    }
    if (result.records.empty()) {
        answer.reason = Reason::UnknownAddress;
        return {};
    }
    answer.records = static_cast<int32_t>(result.records.size());
    answer.codes = DistinctCodes(result.records);
    impl->decoder.Decode(result.records.front(), answer.place);
    answer.reached = result.reached;
    answer.status = StatusOfLocated(result.reached);
    if (impl->options.addressFurigana)
        answer.place.furigana = impl->resolver->Furigana(address, result.records);
    if (impl->options.keepCandidates && result.records.size() > 1) {
        answer.candidates.resize(result.records.size());
        for (std::size_t i = 0; i < result.records.size(); ++i) {
            impl->decoder.Decode(result.records[i], answer.candidates[i]);
            if (impl->options.addressFurigana)
                answer.candidates[i].furigana = impl->resolver->Furigana(address, result.records, i);
        }
    }
    return {};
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
    if (impl->options.keepCandidates && code.found && code.row.kind == store::RowKind::Area && code.count > 1) {
        if (store::Fault fault = impl->codes->Records(cell->code, locate::kMaxLocatedRecords, impl->records))
            return fault;
        answer.candidates.resize(impl->records.size());
        for (std::size_t i = 0; i < impl->records.size(); ++i)
            impl->decoder.Decode(impl->records[i], answer.candidates[i]);
    }
    return {};
}

RunResult Converter::Run(const table::Table& list, const Layout& layout, Answers& answers, const RunOptions& options)
{
    assert(answers.Size() == list.RowCount());
    RunResult result;
    if (layout.columns.empty() || layout.direction == Direction::None) {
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
        if (row == 0 && layout.header) {
            answer = RowAnswer{};
            answer.status = Status::Header;
        } else {
            std::string_view cell = list.Cell(row, layout.columns.front());
            if (layout.columns.size() > 1) {
                impl->joined.clear();
                for (const std::size_t column : layout.columns)
                    impl->joined += list.Cell(row, column);
                cell = impl->joined;
            }
            result.fault =
                layout.direction == Direction::ToCode ? AnswerAddress(cell, answer) : AnswerCode(cell, answer);
            if (result.fault) {
                report(row);
                result.end = RunEnd::Failed;
                return result;
            }
        }
        if ((row + 1) % kRowsPerBlock == 0 && row + 1 < total)
            report(row + 1);
    }
    report(total);
    return result;
}

} // namespace convert
