#pragma once

#include "store/reached.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The answer to each row of a list, as the conversion gives it and a list window shows it.
namespace convert {

// The readings of a place's names in full-width katakana (UTF-8), as the post office's UTF-8
// edition writes them; empty where the data has none.
struct PlaceKana
{
    std::string prefecture;
    std::string city;
    std::string town;       // the town's own reading (both, after a slash, where its rows read it two ways)
    std::string officeName; // an office's name
};

// A place a code stands for: a found row (store::FoundRow) as PlaceDecoder decodes it for the
// list, texts in UTF-8.
struct Place
{
    std::string code; // seven digits
    std::string prefecture;
    std::string city;
    // The town alone, as an envelope takes it (an office's: the town and the office's street
    // after it); empty for a row that stands for the whole city (以下に掲載がない場合, 一円).
    std::string town;
    // What the post office wrote beside the town: its notes in brackets as written
    // (（１～１９丁目）, （４５階）), or the city's own row's words (以下に掲載がない場合).
    std::string note;
    std::string officeName;   // empty unless the code is an office's own (or a retired one's last)
    std::string retiredOn;    // of a retired code: the date of the first edition without it
    int32_t recordNumber = 0; // in ubinno.dat, from 1; 0 for an office's or a retired code's place
    PlaceKana kana;
    // The furigana (full-width katakana) of the place: the readings of its prefecture, city and
    // town (an office's street as written and its name's reading after them), each after a
    // blank; of an address's place where the conversion asks for it, the furigana of the address
    // as written (locate::Furigana).
    std::string furigana;
};

enum class Status : uint8_t
{
    Pending,     // not answered (yet)
    Header,      // the row that names the columns
    Found,       // the code's address
    TownAndNote, // the address's code: its town, and the row of it that its numbers belong to
    TownOnly,    // its town, but not which of the town's rows (whose codes differ); the first is given
    CityOnly,    // only its city: the city's own row (以下に掲載がない場合, 一円)
    Several,     // the candidates hold more than one code (an address) or town (a code); the first is given
    Picked,      // one of the candidates, chosen by the user
    Office,      // a code that is a large office's own
    OfficeName,  // an address whose office is named (in the cell or the name column): its own code
    Retired,     // a code that the data no longer has; its last address is given
    NotFound,    // see Reason
};

enum class Reason : uint8_t
{
    None,
    Empty,          // an empty cell, or blanks
    TooLong,        // longer than an address can be (locate::kMaxAddressLength)
    NotACode,       // not a code in any form a number search takes
    UnknownCode,    // a code that the data does not have
    UnknownAddress, // no city of the data is written where the address begins
    RetiredCode,    // a code written that the data no longer has (Check::Mismatch)
};

// A written code compared with the address's (Direction::Check, or a code written before the
// address in its cell).
enum class Check : uint8_t
{
    None,      // nothing compared
    Match,     // the written code is one the address has
    Mismatch,  // it is not: the address's code is the answer's place
    NoCode,    // no code is written (see Reason: Empty or NotACode)
    Undecided, // the address alone does not tell (city only, candidates, not found), nor does the code rule out
};

struct RowAnswer
{
    Status status = Status::Pending;
    Reason reason = Reason::None;
    bool restoredZeros = false; // the written code lost its leading zeros; writtenCode has them back
    // The code the row holds, seven digits: the cell read (ToAddress), the code column's
    // (Check), or one written before the address in its cell. Empty when there is none.
    std::string writtenCode;
    Check check = Check::None;
    Reason checkReason = Reason::None; // NoCode: why no code was read
    // A retired code's: the code that covers its last address now, where one does.
    std::string nowCode;
    // The city as the address wrote it, where the data now names it otherwise (浜松市中区, whose
    // towns are now in 浜松市中央区 and 浜松市浜名区).
    std::string oldCity;
    // How the resolver found an address's rows.
    store::Reached reached = store::Reached::None;
    int32_t records = 0; // the rows found: that share the code, or that fit the address best
    int32_t codes = 0;   // the different codes among them
    Place place;         // the answer given: the best candidate, or the one picked
    // Every row found, best first (a code's in index order), when there is more than one;
    // a window lists them when the row is opened.
    std::vector<Place> candidates;
};

// Makes the candidate the answer, as the user's choice, and a written code is then compared
// with it. False when there is no such candidate.
bool Pick(RowAnswer& answer, std::size_t candidate);

// The answers of a list, one per row, filled in row order by Converter::Run on its thread and
// read as they come: rows below Done() are answered and no longer written by the run, so another
// thread that has read Done() may read them (and Pick a candidate) without a lock.
class Answers
{
public:
    explicit Answers(std::size_t rowCount = 0) : rows(rowCount) {}
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    std::size_t Size() const { return rows.size(); }
    std::size_t Done() const { return done.load(std::memory_order_acquire); }
    const RowAnswer& operator[](std::size_t row) const { return rows[row]; }
    RowAnswer& operator[](std::size_t row) { return rows[row]; }

    // Rows 0 .. rowsDone - 1 are answered; for the run.
    void Publish(std::size_t rowsDone) { done.store(rowsDone, std::memory_order_release); }

private:
    std::vector<RowAnswer> rows;
    std::atomic<std::size_t> done{0};
};

} // namespace convert
