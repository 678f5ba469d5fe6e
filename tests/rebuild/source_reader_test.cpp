/*
 * Writes given bytes as KEN_ALL.CSV in a temporary folder, reads them back through SourceReader
 * and joins the code, prefecture, city and town of each row. The parameterised cases cover
 * well-formed inputs: quoting, empty fields, line endings, number ranges and double-byte
 * characters. Two more tests cover a line larger than the reader's buffer and line counting across
 * refills up to a failing line.
 */
#include "rebuild/source_reader.h"

#include "source_text.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rebuild::RebuildErrorKind;
using testsupport::Sjis;

struct ReadRows
{
    std::vector<std::string> codes; // code, prefecture, city and town joined by "|"
    rebuild::RebuildError error;
};

// Reads rows until Next returns false or Open has failed, then takes the reader's own error.
ReadRows Read(const std::string& bytes)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("KEN_ALL.CSV");
    testsupport::WriteFile(path, bytes);
    ReadRows out;
    rebuild::SourceReader reader;
    out.error = reader.Open(path);
    rebuild::SourceRow row;
    while (!out.error && reader.Next(row))
        out.codes.push_back(std::string(row.code) + "|" + std::string(row.prefecture) + "|" + std::string(row.city) +
                            "|" + std::string(row.town));
    // An error from Open is kept rather than replaced by Error().
    if (!out.error)
        out.error = reader.Error();
    return out;
}

// One well-formed input, its expected joined rows, and the name that labels the case.
struct WellFormedCase
{
    std::string name;
    std::string bytes;
    std::vector<std::string> rows;
};

class SourceReaderWellFormed : public testing::TestWithParam<WellFormedCase>
{
};

TEST_P(SourceReaderWellFormed, ReadsTheUsedFields)
{
    const ReadRows read = Read(GetParam().bytes);
    EXPECT_FALSE(read.error) << rebuild::Describe(read.error);
    EXPECT_EQ(read.codes, GetParam().rows);
}

// Expected texts are built as Sjis bytes, the form the reader returns them in.
const std::string kTokyo = Sjis("東京都");
const std::string kChiyoda = Sjis("千代田区");

// Rows have 15 fields: code in field 3, prefecture, city and town in 7 to 9. The first field and
// fields 10 and up must parse as numbers, which may be quoted or padded with spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, SourceReaderWellFormed,
    testing::Values(
        WellFormedCase{"PostOfficeLayout",
                       buildtest::SourceLine({"東京都", "千代田区", "丸の内", "1000005"}) +
                           buildtest::SourceLine({"東京都", "中央区", "銀座", "1040061"}),
                       {"1000005|" + kTokyo + "|" + kChiyoda + "|" + Sjis("丸の内"),
                        "1040061|" + kTokyo + "|" + Sjis("中央区") + "|" + Sjis("銀座")}},
        WellFormedCase{"CommaInsideQuotesBelongsToTheText",
                       "1,a,\"1000001\",d,e,f,\"P\",\"C\",\"x,y\",0,0,0,0,0,0\r\n",
                       {"1000001|P|C|x,y"}},
        WellFormedCase{"UnquotedAndEmptyTexts", "1,,1000001,,,,P,C,,0,0,0,0,0,0\r\n", {"1000001|P|C|"}},
        WellFormedCase{"LastLineWithoutLineEnding",
                       "1,,1,,,,P,C,a,0,0,0,0,0,0\r\n2,,2,,,,P,C,b,0,0,0,0,0,0",
                       {"1|P|C|a", "2|P|C|b"}},
        WellFormedCase{
            "LineFeedAlone", "1,,1,,,,P,C,a,0,0,0,0,0,0\n2,,2,,,,P,C,b,0,0,0,0,0,0\n", {"1|P|C|a", "2|P|C|b"}},
        WellFormedCase{"NumbersAtTheEndsOfTheirRanges",
                       "-2147483648,,1,,,,P,C,a,-32768,32767,0,0,0,0\r\n2147483647,,2,,,,P,C,b, 1 ,0,0,0,0,0\r\n",
                       {"1|P|C|a", "2|P|C|b"}},
        WellFormedCase{"QuotedNumbers", "\"1\",,1,,,,P,C,a,\"0\",0,0,0,0,0\r\n", {"1|P|C|a"}},
        // The second byte of these characters is 0x5C or 0x7C, never a comma or a quote.
        WellFormedCase{"DoubleByteCharactersWithAsciiSecondBytes",
                       "1,,1,,,," + Sjis("表") + "," + Sjis("ソ") + "," + Sjis("ポ") + ",0,0,0,0,0,0\r\n",
                       {"1|" + Sjis("表") + "|" + Sjis("ソ") + "|" + Sjis("ポ")}}),
    testsupport::CaseName());

TEST(SourceReader, ReadsALineLongerThanItsBuffer)
{
    // 3u << 20 is 3,145,728 bytes of town text in a single line.
    const std::string town(3u << 20, 'a');
    const ReadRows read = Read("1,,1,,,,P,C," + town + ",0,0,0,0,0,0\r\n2,,2,,,,P,C,b,0,0,0,0,0,0\r\n");
    ASSERT_FALSE(read.error) << rebuild::Describe(read.error);
    ASSERT_EQ(read.codes.size(), 2u);
    // The long town must come back whole, and the line after it must still read correctly.
    EXPECT_EQ(read.codes[0].size(), std::string("1|P|C|").size() + town.size());
    EXPECT_EQ(read.codes[1], "2|P|C|b");
}

TEST(SourceReader, CountsLinesAcrossBufferRefills)
{
    std::string bytes;
    // Town lengths run over i % 97, so line ends land at changing offsets in the buffer.
    const int rows = 40000; // several megabytes: lines straddle the ends of the buffer
    for (int i = 1; i <= rows; ++i)
        bytes += std::to_string(i) + ",,\"" + std::to_string(1000000 + i) + "\",,,,\"P\",\"C\",\"" +
                 std::string(static_cast<std::size_t>(i % 97), 'x') + "\",0,0,0,0,0,0\r\n";
    // A one-field line after the good rows, to fail with a field count error.
    bytes += "bad\r\n";
    const ReadRows read = Read(bytes);
    EXPECT_EQ(read.codes.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(read.error.kind, RebuildErrorKind::FieldCount);
    EXPECT_EQ(read.error.lineNumber, rows + 1);
}

} // namespace
