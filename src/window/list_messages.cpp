/*
 * Builds the list window's messages that carry a file name or row counts, in Japanese UTF-8, with
 * each count grouped in threes by commas.
 */
#include "window/list_messages.h"

namespace window {
namespace {

// 12345 → "12,345", as counts of rows read best.
std::string Count(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Commas go in from the right: 1234567 has 7 digits, so one goes at 4 and then at 1, giving
    // 1,234,567; three digits or fewer stay as they are.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace

std::string CannotSaveAsMessage(const std::string& fileName)
{
    return "「" + fileName + "」の形式では保存できません。名前の終わりを .csv、.tsv か .xlsx にして下さい。";
}

std::string ReadingState(std::size_t rows)
{
    return "読み込んでいます… " + Count(rows) + " 行";
}

std::string ConvertingState(std::size_t done, std::size_t total)
{
    return "変換しています… " + Count(done) + " / " + Count(total) + " 行";
}

std::string ConvertedState(std::size_t rows, std::size_t notFound, std::size_t several)
{
    return Count(rows) + " 行を変換しました（見つからない行 " + Count(notFound) + "、候補が複数の行 " + Count(several) +
           "）。";
}

std::string ConvertCancelledState(std::size_t done, std::size_t total)
{
    return "中止しました: " + Count(done) + " / " + Count(total) + " 行を変換済みです。";
}

std::string SavingState(std::size_t done, std::size_t total)
{
    return "保存しています… " + Count(done) + " / " + Count(total) + " 行";
}

std::string SavedState(const std::string& path)
{
    return "「" + path + "」に保存しました。";
}

} // namespace window
