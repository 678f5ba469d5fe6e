#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/rows.h"
#include "lookup/index_entries.h"
#include "lookup/typed_text.h"
#include "store/data_files.h"
#include "store/records.h"
#include "text/codec.h"

#include <array>

namespace cli {
namespace {

constexpr std::size_t kCodeLength = 7;

constexpr std::array<BatchColumn, 4> kColumns = {BatchColumn{"prefecture"}, BatchColumn{"city"}, BatchColumn{"town"},
                                                 BatchColumn{"count", true}};

// The code on each line, answered with its first record in index order and the number of
// records that share it.
class NumberAnswers final : public BatchAnswerer
{
public:
    store::Fault Open(const store::DataFolder& folder)
    {
        const store::Counts counts = store::CountDataFiles(folder);
        store::DataFiles files(folder);
        if (store::Fault fault = files.OpenDataFile(store::AllFiles))
            return fault;
        if (store::Fault fault = files.File(store::DataFile::Postcode).Hold(counts.postcodeCount, postcodes))
            return fault;
        if (store::Fault fault = index.Open(folder, counts.indexCount))
            return fault;
        return index.HoldAll();
    }

    BatchOutcome Answer(std::string_view line, std::vector<std::string>& values, std::string& failure) override
    {
        // A code as the window takes it, in any of the forms it takes, and whole.
        const lookup::TypedSearch typed = lookup::RouteTypedText(Wide(line), lookup::SearchAsked::NumberButton);
        if (typed.action != lookup::TypedAction::NumberSearch || typed.searchText.size() != kCodeLength)
            return BatchOutcome::NoAnswer;
        const std::u16string& code = typed.searchText;
        // The index is in memory: its reads do not fail.
        store::Fault fault;
        const int32_t first = index.FindFirst(code, fault);
        if (first == 0)
            return BatchOutcome::NoAnswer;
        store::IndexRecord entry;
        index.Entry(first, entry);
        char next[store::kIndexRecordSize];
        int32_t count = 1;
        while (first + count <= index.Count() && !index.ReadRange(first + count, 1, next) &&
               lookup::IndexEntries::Begins(next, code))
            ++count;
        const int32_t number = entry.postcodeRecord;
        if (number < 1 || number > postcodes.Count()) {
            failure = store::Describe(store::Fault{store::FaultKind::Damaged, "ubinno.dat", 0});
            return BatchOutcome::Failed;
        }
        store::PostcodeRecord record;
        store::Decode(postcodes.Record(number), record);
        values.push_back(prefecture.ToUtf8(store::Text(record.prefecture)));
        values.push_back(city.ToUtf8(store::Text(record.city)));
        values.push_back(text::ToUtf8(store::Text(record.town)));
        values.push_back(std::to_string(count));
        return BatchOutcome::Answered;
    }

private:
    // Most lines of a batch are codes in ASCII digits.
    static std::u16string Wide(std::string_view line)
    {
        for (char c : line)
            if (static_cast<unsigned char>(c) >= 0x80)
                return text::Utf8ToUtf16(line);
        return std::u16string(line.begin(), line.end());
    }

    lookup::IndexEntries index;
    store::HeldRecords postcodes;
    // Codes in file order mostly share their prefecture and city.
    LastDecoded prefecture;
    LastDecoded city;
};

} // namespace

int RunNumberBatch(const store::DataFolder& folder, BatchFormat format, const BatchStreams& streams)
{
    NumberAnswers answers;
    if (const store::Fault fault = answers.Open(folder)) {
        Say(streams.err, store::Describe(fault));
        return kExitFailure;
    }
    return RunBatch(kColumns, format, answers, streams);
}

} // namespace cli
