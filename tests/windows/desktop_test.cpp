#include "platform/win32/desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::win32 {
namespace {

// The dialogs' filters from the form the windows write them in (Qt's), for Windows' dialogs.
TEST(FileDialogFilters, QtFormBecomesNamesAndPatterns)
{
    struct Case
    {
        std::string filters;
        std::vector<FilterSpec> expected;
    };
    const Case cases[] = {
        {"郵便番号データ (*.zip *.ZIP *.csv *.CSV);;すべてのファイル (*)",
         {{L"郵便番号データ (*.zip *.ZIP *.csv *.CSV)", L"*.zip;*.ZIP;*.csv;*.CSV"}, {L"すべてのファイル (*)", L"*.*"}}},
        // Parentheses inside the name: the last pair holds the patterns.
        {"Excel ブック (2007 以降) (*.xlsx)", {{L"Excel ブック (2007 以降) (*.xlsx)", L"*.xlsx"}}},
        {"CSV (*.csv  *.txt)", {{L"CSV (*.csv  *.txt)", L"*.csv;*.txt"}}},
        // No patterns: nothing a dialog could list.
        {"壊れた;;()", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<FilterSpec> specs = FilterSpecs(c.filters);
        ASSERT_EQ(specs.size(), c.expected.size()) << c.filters;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            EXPECT_EQ(specs[i].name, c.expected[i].name) << c.filters;
            EXPECT_EQ(specs[i].patterns, c.expected[i].patterns) << c.filters;
        }
    }
}

} // namespace
} // namespace platform::win32
