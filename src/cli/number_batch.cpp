#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "convert/converter.h"
#include "store/data_files.h"

#include <array>

namespace cli {
namespace {

constexpr std::array<BatchColumn, 4> kColumns = {BatchColumn{"prefecture"}, BatchColumn{"city"}, BatchColumn{"town"},
                                                 BatchColumn{"count", true}};

// The code on each line, answered with its first record in index order and the number of
// records that share it, as a list's code gets its address.
class NumberAnswers final : public BatchAnswerer
{
public:
    explicit NumberAnswers(const store::DataFolder& folder)
        : converter(folder, convert::ConvertOptions{.restoreDroppedZeros = false, .keepCandidates = false})
    {}

    store::Fault Open() { return converter.Open(convert::Direction::ToAddress); }

    BatchOutcome Answer(std::string_view line, std::vector<std::string>& values, std::string& failure) override
    {
        if (const store::Fault fault = converter.AnswerCode(line, answer)) {
            failure = store::Describe(fault);
            return BatchOutcome::Failed;
        }
        if (answer.status != convert::Status::Found && answer.status != convert::Status::Several)
            return BatchOutcome::NoAnswer;
        values.push_back(answer.place.prefecture);
        values.push_back(answer.place.city);
        values.push_back(answer.place.town);
        values.push_back(std::to_string(answer.records));
        return BatchOutcome::Answered;
    }

private:
    convert::Converter converter;
    convert::RowAnswer answer;
};

} // namespace

int RunNumberBatch(const store::DataFolder& folder, BatchFormat format, const BatchStreams& streams)
{
    NumberAnswers answers(folder);
    if (const store::Fault fault = answers.Open()) {
        Say(streams.err, store::Describe(fault));
        return kExitFailure;
    }
    return RunBatch(kColumns, format, answers, streams);
}

} // namespace cli
