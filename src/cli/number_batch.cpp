#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "convert/converter.h"
#include "store/data_files.h"

#include <array>

namespace cli {
namespace {

// The readings (--kana, and always in JSON) follow the others.
constexpr std::array<BatchColumn, 10> kNumberColumns = {BatchColumn{"prefecture"},
                                                  BatchColumn{"city"},
                                                  BatchColumn{"town"},
                                                  BatchColumn{"count", true},
                                                  BatchColumn{"office", false, true},
                                                  BatchColumn{"retired", false, true},
                                                  BatchColumn{"prefecture", false, false, "kana"},
                                                  BatchColumn{"city", false, false, "kana"},
                                                  BatchColumn{"town", false, false, "kana"},
                                                  BatchColumn{"office", false, true, "kana"}};
constexpr std::size_t kNumberColumnsWithoutKana = 6;

// The code on each line, answered with its first record in index order and the number of
// records that share it, as a list's code gets its address; a large office's code with its
// address (the street after the town) and its name; a retired code with its last address and
// the date of the first edition without it.
class NumberAnswers final : public BatchAnswerer
{
public:
    NumberAnswers(const store::DataFolder& folder, bool withKana)
        : converter(folder, convert::ConvertOptions{.restoreDroppedZeros = false, .keepCandidates = false}),
          kana(withKana)
    {}

    store::Fault Open() { return converter.Open(convert::Direction::ToAddress); }

    BatchOutcome Answer(std::string_view line, std::vector<std::string>& values, std::string& failure) override
    {
        if (const store::Fault fault = converter.AnswerCode(line, answer)) {
            failure = store::Describe(fault);
            return BatchOutcome::Failed;
        }
        if (answer.status != convert::Status::Found && answer.status != convert::Status::Several &&
            answer.status != convert::Status::Office && answer.status != convert::Status::Retired)
            return BatchOutcome::NoAnswer;
        values.push_back(answer.place.prefecture);
        values.push_back(answer.place.city);
        // The town as the post office writes it, its note with it.
        values.push_back(answer.place.town + answer.place.note);
        values.push_back(std::to_string(answer.records));
        values.push_back(answer.place.officeName);
        values.push_back(answer.status == convert::Status::Retired ? answer.place.retiredOn : std::string());
        if (kana) {
            const convert::PlaceKana& place = answer.place.kana;
            values.insert(values.end(), {place.prefecture, place.city, place.town, place.officeName});
        }
        return BatchOutcome::Answered;
    }

private:
    convert::Converter converter;
    convert::RowAnswer answer;
    bool kana;
};

} // namespace

int RunNumberBatch(const store::DataFolder& folder, BatchFormat format, bool kana, const BatchStreams& streams)
{
    kana = kana || format == BatchFormat::Json;
    NumberAnswers answers(folder, kana);
    if (const store::Fault fault = answers.Open()) {
        Say(streams.err, store::Describe(fault));
        return kExitFailure;
    }
    return RunBatch(std::span(kNumberColumns).first(kana ? kNumberColumns.size() : kNumberColumnsWithoutKana), format,
                    answers, streams);
}

} // namespace cli
