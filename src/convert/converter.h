#pragma once

#include "convert/answer.h"
#include "convert/layout.h"
#include "convert/place_decoder.h"
#include "locate/address_resolver.h"
#include "lookup/code_lookup.h"
#include "store/data_files.h"
#include "store/fault.h"
#include "table/table.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

// Answering a whole list, row by row: addresses get their codes through the resolver, codes
// their addresses through the index. No row stops the list; only a data file that fails does.
namespace convert {

struct ConvertOptions
{
    // Five or six ASCII digits alone are read as a code that lost its leading zeros.
    bool restoreDroppedZeros = true;
    // Every row found is kept on the answer when there is more than one (Pick, and a window's
    // list of them); a batch that prints only the first leaves them.
    bool keepCandidates = true;
    // An address's place (and each candidate) gets the furigana of the address as written
    // (locate::Furigana) rather than that of the place alone.
    bool addressFurigana = false;
};

struct RunOptions
{
    // Stops the run soon after it turns true; the rows answered so far stay answered.
    const std::atomic<bool>* cancel = nullptr;
    // Called on the running thread each time a block of rows has been answered (and published
    // in the answers), and once at the end: rows answered, rows in all.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

enum class RunEnd
{
    Finished,
    Cancelled,
    Failed,   // a data file failed (fault)
    NoColumn, // the layout names no column or no direction (or, to check, no column of codes)
};

struct RunResult
{
    RunEnd end = RunEnd::Finished;
    store::Fault fault;
};

// Made once per list over one data folder (pass DataFolder::Pin(), so that the whole list is
// answered from one set of files), and kept while the list is open: what each direction reads
// is read at its first use. Not for use from two threads at once.
class Converter
{
public:
    explicit Converter(store::DataFolder folder, ConvertOptions options = {});
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Reads what the direction needs now (the resolver's prefecture and city tables, or the
    // index and the postcode records), so that a list does not start without its files.
    store::Fault Open(Direction direction);

    // One text's answer, as a list's cell gets it: an address (ToCode), with the name of the
    // institution it is the address of where the list has one, or a code (ToAddress). A code
    // written before the address is compared with the address's (answer.check). Any text is
    // answered; only a data file that fails gives a fault.
    store::Fault AnswerAddress(std::string_view utf8, RowAnswer& answer, std::string_view name = {});
    store::Fault AnswerCode(std::string_view utf8, RowAnswer& answer);
    // The code written beside an address compared with the address's (Check).
    store::Fault AnswerCheck(std::string_view address, std::string_view code, std::string_view name,
                             RowAnswer& answer);
    // The answer of one row of the list as Run gives it (not the header's).
    store::Fault AnswerRow(const table::Table& list, const Layout& layout, std::size_t row, RowAnswer& answer);

    // Answers the rows of the list in order into answers, which must have one per row, starting
    // again from the first (a thread that reads the answers as they come reads them from a run of
    // their own); the header row gets Status::Header. Several columns are read as one text, their
    // cells joined.
    RunResult Run(const table::Table& list, const Layout& layout, Answers& answers, const RunOptions& options = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The layout names what its direction reads: a column, and for Check a column of codes.
bool Runnable(const Layout& layout);

// A code's answer as the index and the office and history files give it: the place, and the
// status with its reason. The candidates are left as they are.
void AnswerFromCode(const lookup::CodeAnswer& code, PlaceDecoder& decoder, RowAnswer& answer);

} // namespace convert
