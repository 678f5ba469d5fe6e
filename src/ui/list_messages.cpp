/*
 * Builds the list window's state-line texts and save messages as UTF-8 strings, splicing a file
 * name, path, reason, row counts or a tally into fixed wording. Every count passes through
 * convert::Thousands before it is joined in.
 */
#include "ui/list_messages.h"

namespace ui {

using convert::Thousands;

std::string CannotSaveAsMessage(const std::string& fileName)
{
    return "「" + fileName + "」の形式では保存できません。名前の終わりを .csv、.tsv か .xlsx にして下さい。";
}

std::string SaveOverTheListMessage(const std::string& fileName)
{
    return "「" + fileName +
           "」は変換した一覧の元のファイルです。元のファイルは書き換えないので、別の名前で保存して下さい。";
}

std::string ReadingState(std::size_t rows)
{
    return "読み込んでいます… " + Thousands(rows) + " 行";
}

std::string ReadFailedState(const std::string& why)
{
    return "読み込めませんでした: " + why + " 表は前のままです。";
}

std::string ConvertingState(std::size_t done, std::size_t total)
{
    return "変換しています… " + Thousands(done) + " / " + Thousands(total) + " 行";
}

std::string ConvertedState(const convert::Tally& tally)
{
    return Thousands(tally.rows) + " 行を変換しました: " + convert::TallyText(tally) + "。";
}

std::string ConvertCancelledState(std::size_t done, std::size_t total)
{
    return "中止しました: " + Thousands(done) + " / " + Thousands(total) + " 行を変換済みです。";
}

std::string RowConvertedAgainState(std::size_t row, const std::string& label)
{
    return Thousands(row + 1) + " 行目を変換し直しました: " + (label.empty() ? "（見出し）" : label) + "。";
}

std::string SavingState(std::size_t done, std::size_t total)
{
    return "保存しています… " + Thousands(done) + " / " + Thousands(total) + " 行";
}

std::string SavedState(const std::string& path)
{
    return "「" + path + "」に保存しました。";
}

} // namespace ui
