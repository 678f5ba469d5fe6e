#pragma once

#include "store/data_files.h"
#include "store/fault.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The last update's changes as the windows list them (henko.dat, read back).
namespace ui {

// One changed code (UTF-8): "100-0001", 追加/廃止/変更, 住所/事業所, the address before the update
// and the address after it (an office's name after a blank; empty where the code had no row).
struct ChangeRow
{
    std::string code;
    std::string change;
    std::string source;
    std::string before;
    std::string after;
};

inline constexpr std::array<std::string_view, 5> kChangeColumns = {"郵便番号", "変更", "種類", "更新前の住所",
                                                                   "更新後の住所"};

struct ChangeList
{
    std::string caption; // the window's title
    std::string summary; // one line over the rows: how many of each, and how to copy them
    std::vector<ChangeRow> rows;
    store::Fault fault; // henko.dat could not be read: no rows
};

// The changes the folder's henko.dat holds, in code order.
ChangeList ListChanges(const store::DataFolder& folder);

// The rows (numbers in the list, from 0; all of them when none is given) as a spreadsheet
// takes them: the column names, then a row per line, cells tab-separated.
std::string ChangesText(const ChangeList& list, std::span<const int> rows = {});

} // namespace ui
