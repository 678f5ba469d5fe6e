/*
 * Turns the row chosen in a list into text to copy or into a message to show. ChosenRow resolves a
 * row to a RowReference. A search row is resolved by parsing its text, and a browse row by adding
 * its position to the firstPostcode that browsing stored. ReadRowRecord reads both area and office
 * records into the OfficeRecord layout, so CopyText and the furigana path each handle one record
 * type. Retired codes have no record to copy, so they produce a message instead. On each path the
 * returned CopyOutcome gets either its text or its message.
 */
#include "lookup/copy.h"

#include "store/history.h"
#include "store/row_readings.h"
#include "text/codec.h"
#include "text/kana.h"
#include "text/width_mapping.h"

#include <algorithm>
#include <vector>

namespace lookup {
namespace {

constexpr std::size_t kCodeLength = 7;

} // namespace

// Only area rows have a number in the postcode file. Office and retired rows give nothing here.
std::optional<int32_t> SearchRowRecordNumber(std::string_view cp932Row)
{
    const std::optional<RowReference> reference = SearchRowReference(cp932Row);
    if (!reference || reference->kind != store::RowKind::Area)
        return std::nullopt;
    return reference->recordNumber;
}

std::optional<RowReference> ChosenRow(bool listHoldsSearchRows, std::string_view cp932Row, int32_t rowIndex,
                                      int32_t firstPostcode)
{
    // A negative index means no row is chosen.
    if (rowIndex < 0)
        return std::nullopt;
    if (listHoldsSearchRows)
        return SearchRowReference(cp932Row);
    // The sum is taken in 64 bits so a large position cannot wrap. For example, firstPostcode 120
    // and row 3 give postcode record 123, and any sum past INT32_MAX gives nothing.
    const int64_t number = int64_t{firstPostcode} + rowIndex;
    if (number > INT32_MAX)
        return std::nullopt;
    return RowReference{store::RowKind::Area, static_cast<int32_t>(number)};
}

std::optional<int32_t> ChosenRecordNumber(bool listHoldsSearchRows, std::string_view cp932Row, int32_t rowIndex,
                                          int32_t firstPostcode)
{
    const std::optional<RowReference> row = ChosenRow(listHoldsSearchRows, cp932Row, rowIndex, firstPostcode);
    if (!row || row->kind != store::RowKind::Area)
        return std::nullopt;
    return row->recordNumber;
}

store::Fault ReadCopyRecord(const store::DataFolder& folder, int32_t recordNumber, store::PostcodeRecord& record)
{
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::PostcodeFile))
        return fault;
    return files.File(store::DataFile::Postcode).Read(recordNumber, record);
}

store::Fault ReadRowRecord(const store::DataFolder& folder, const RowReference& row, store::OfficeRecord& record)
{
    switch (row.kind) {
    case store::RowKind::Area: {
        store::PostcodeRecord area;
        if (store::Fault fault = ReadCopyRecord(folder, row.recordNumber, area))
            return fault;
        // The area record is converted with AsOfficeRecord so that callers handle a single record
        // type.
        record = store::AsOfficeRecord(area);
        return {};
    }
    case store::RowKind::Office: {
        store::DataFiles files(folder);
        if (store::Fault fault = files.OpenFile(store::DataFile::Office))
            return fault;
        return files.File(store::DataFile::Office).Read(row.recordNumber, record);
    }
    case store::RowKind::Retired:
        // A retired row has no record in either file, so asking for one reports Damaged against
        // the history file.
        break;
    }
    return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(store::DataFile::Retired)), 0};
}

std::string CopyText(const store::PostcodeRecord& record, const CopyOptions& options)
{
    return CopyText(store::AsOfficeRecord(record), options);
}

std::string CopyText(const store::OfficeRecord& record, const CopyOptions& options)
{
    // For the code alone, full-width conversion happens before the dash, so the cut after three
    // characters counts converted characters. For example, 1000001 becomes 100-0001, or its
    // full-width form joined with U+FF0D.
    if (!options.copyAddress) {
        std::u16string code = text::ToUtf16(store::Text(record.code));
        if (options.fullWidth)
            code = text::ToFullWidth(code);
        if (options.withDash) {
            const std::size_t cut = std::min<std::size_t>(3, code.size());
            // substr(cut, 4) keeps at most four characters after the dash.
            code = code.substr(0, cut) + (options.fullWidth ? u"\uFF0D" : u"-") + code.substr(cut, 4);
        }
        return text::Utf16ToUtf8(code);
    }
    // The address is built in code page 932 bytes and converted to UTF-8 once, at the end.
    std::string address;
    if (options.withPrefecture)
        address = store::Text(record.prefecture);
    // With blanks, a space goes between prefecture and city only when the prefecture is included,
    // and a space always follows the city, as in 東京都 千代田区 千代田.
    if (options.withBlanks) {
        if (options.withPrefecture)
            address += ' ';
        address += store::Text(record.city);
        address += ' ';
    } else {
        address += store::Text(record.city);
    }
    address += store::Text(record.town);
    address += store::Text(record.street);
    if (const std::string_view name = store::Text(record.name); !name.empty()) {
        // In full-width mode the name is set off by the two-byte code page 932 separator,
        // otherwise by an ASCII space. An empty name adds neither.
        address += options.fullWidth ? "\x81\x40" : " ";
        address += name;
    }
    return text::ToUtf8(address);
}

std::string RetiredCodeMessage(std::string_view code, std::string_view editionUtf8)
{
    std::string shown(code);
    // The dash goes after the third byte only when the code is exactly seven bytes; any other code
    // is shown as given.
    if (shown.size() == kCodeLength)
        shown.insert(3, "-");
    // Without an edition, the edition phrase is left out of the sentence.
    const std::string when = editionUtf8.empty() ? std::string() : " " + std::string(editionUtf8) + "の版で";
    return "郵便番号 " + shown + " は" + when + "廃止されました。コピーできる番号はありません。";
}

CopyOutcome CopyChosenRow(const store::DataFolder& folder, bool listHoldsSearchRows, std::string_view cp932Row,
                          int32_t rowIndex, int32_t firstPostcode, const CopyOptions& options)
{
    CopyOutcome outcome;
    const std::optional<RowReference> row = ChosenRow(listHoldsSearchRows, cp932Row, rowIndex, firstPostcode);
    if (!row) {
        outcome.message = kChooseRowMessage;
        return outcome;
    }
    if (row->kind == store::RowKind::Retired) {
        // A search row begins with its code.
        const std::string_view code = store::Text(cp932Row.substr(0, std::min(kCodeLength, cp932Row.size())));
        // A history fault or a miss leaves the edition empty, and the message is still shown
        // without it.
        std::vector<store::RetiredRecord> found;
        std::string edition;
        if (!store::FindRetired(folder, code, 1, found) && !found.empty())
            edition = RetiredOnText(found.front().retiredOn);
        outcome.message = RetiredCodeMessage(text::ToUtf8(code), edition);
        return outcome;
    }
    store::OfficeRecord record;
    // A read fault is described and shown as the outcome's message.
    if (const store::Fault fault = ReadRowRecord(folder, *row, record)) {
        outcome.message = store::Describe(fault);
        return outcome;
    }
    outcome.text = CopyText(record, options);
    return outcome;
}

std::string JoinFurigana(std::string_view prefecture, std::string_view city, std::string_view town,
                         std::string_view street, std::string_view officeName)
{
    std::string furigana;
    // Non-empty parts are joined with single spaces. The street is added only when an earlier part
    // is present, so ("", "", "", street, name) gives the name alone.
    const auto add = [&furigana](std::string_view part) {
        if (part.empty())
            return;
        if (!furigana.empty())
            furigana += ' ';
        furigana += part;
    };
    add(prefecture);
    add(city);
    add(town);
    if (!furigana.empty())
        add(street);
    add(officeName);
    return furigana;
}

std::string PlaceFurigana(const store::FoundRow& row)
{
    const store::Reading& reading = row.reading;
    const auto katakana = [](const auto& field) {
        return text::ReadingText(store::Text(field), text::KanaForm::Katakana);
    };
    // Area rows join the three place readings. Office rows also add the stored street text,
    // converted to UTF-8 but not read as kana, and the reading of the office name.
    if (row.kind == store::RowKind::Area)
        return JoinFurigana(katakana(reading.prefecture), katakana(reading.city), katakana(reading.town));
    return JoinFurigana(katakana(reading.prefecture), katakana(reading.city), katakana(reading.town),
                        text::ToUtf8(store::Text(row.record.street)), katakana(reading.name));
}

CopyOutcome CopyChosenFurigana(const store::DataFolder& folder, bool listHoldsSearchRows, std::string_view cp932Row,
                               int32_t rowIndex, int32_t firstPostcode)
{
    CopyOutcome outcome;
    const std::optional<RowReference> row = ChosenRow(listHoldsSearchRows, cp932Row, rowIndex, firstPostcode);
    if (!row) {
        outcome.message = kChooseRowMessage;
        return outcome;
    }
    if (row->kind == store::RowKind::Retired) {
        outcome.message = kRetiredFuriganaMessage;
        return outcome;
    }
    store::FoundRow found;
    // The row's kind and number go into found before Fill. The readings are opened only after the
    // record has been read without a fault.
    found.kind = row->kind;
    found.recordNumber = row->recordNumber;
    store::RowReadings readings;
    store::Fault fault = ReadRowRecord(folder, *row, found.record);
    if (!fault)
        fault = readings.Open(folder);
    if (fault) {
        outcome.message = store::Describe(fault);
        return outcome;
    }
    readings.Fill(found);
    std::string furigana = PlaceFurigana(found);
    // The text is empty when no included part had a reading, and that gives the no-furigana
    // message.
    if (furigana.empty()) {
        outcome.message = kNoFuriganaMessage;
        return outcome;
    }
    outcome.text = std::move(furigana);
    return outcome;
}

} // namespace lookup
