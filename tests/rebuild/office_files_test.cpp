/*
 * Runs RebuildDataFiles on temporary folders and checks the office data it writes and the office
 * sources it refuses. OfficeFiles compares jigyosyo.dat and jigyoind.dat byte for byte with
 * records spelled out by Field, Number and OfficeBytes. A separate test checks that adding an
 * offices source leaves the other data files identical. FolderWithEveryFile builds a folder with
 * retired files and changes through two rebuilds. The BadOfficeFile and PlacedFiles cases start
 * from that folder and expect each refusal to name its problem and leave the folder unchanged,
 * while PlacedFiles also expects sources to be told by their rows rather than their names or
 * places.
 */
#include "platform/trash.h"
#include "rebuild/rebuild.h"
#include "source_text.h"
#include "store/data_files.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using buildtest::OfficeRow;
using rebuild::RebuildErrorKind;
using rebuild::SourceKind;
using testsupport::Row;
using testsupport::Sjis;

// Two area rows, enough for the area source to build while a case's offices file is the subject.
const std::vector<Row> kArea = {{"東京都", "千代田区", "千代田", "1000001"},
                                {"東京都", "千代田区", "丸の内", "1000005"}};

// A text field as the layouts store it, spelled out: the code page 932 bytes, then blanks.
std::string Field(std::string_view utf8, std::size_t width)
{
    // Sjis gives the code page 932 bytes; the check fails the test instead of silently cutting a
    // text that would not fit the width.
    std::string bytes = Sjis(utf8);
    EXPECT_LE(bytes.size(), width) << utf8;
    bytes.resize(width, ' ');
    return bytes;
}

// Four bytes, lowest first: 1 becomes 01 00 00 00 and 258 becomes 02 01 00 00.
std::string Number(uint32_t n)
{
    return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF), static_cast<char>(n >> 16 & 0xFF),
            static_cast<char>(n >> 24 & 0xFF)};
}

// prefecture 10, city 30, town 80, code 10: the bytes of a postcode record; street 130, name 160.
std::string OfficeBytes(std::string_view prefecture, std::string_view city, std::string_view town,
                        std::string_view code, std::string_view street, const std::string& nameField)
{
    // The widths add to 10 + 30 + 80 + 10 + 130 + 160 = 420 bytes, the size the test divides by to
    // count rows. The name is passed ready-made so that a case can spell a cut name byte by byte.
    return Field(prefecture, 10) + Field(city, 30) + Field(town, 80) + Field(code, 10) + Field(street, 130) + nameField;
}

std::string IndexBytes(std::string_view code, uint32_t record)
{
    // An index record is the 10-byte code field and a four-byte record number, 14 bytes in all;
    // the first source row is record 1.
    return Field(code, 10) + Number(record);
}

std::string Repeated(std::string_view utf8, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += utf8;
    return out;
}

struct OfficeCase
{
    std::string name;
    std::string source;  // JIGYOSYO.CSV, code page 932
    std::string records; // jigyosyo.dat as it must be
    std::string index;   // jigyoind.dat
    // The number of distinct postcodes expected in codeCount.
    int32_t codes;
};

class OfficeFiles : public testing::TestWithParam<OfficeCase>
{
protected:
    // folder is declared before data, and members are initialised in declaration order, so the
    // folder exists when data is built from its path.
    testsupport::TempFolder folder;
    store::DataFolder data{folder.Path()};
    testsupport::FakeTrash trash;
};

TEST_P(OfficeFiles, HoldEveryRowAndTheirIndex)
{
    const OfficeCase& c = GetParam();
    // The area source is written too, since an offices file alone is refused, as the
    // OnlyTheOfficesFileAnywhere case expects.
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(kArea));
    testsupport::WriteFile(folder.PathOf("JIGYOSYO.CSV"), c.source);

    // The empty third argument is where PlacedFiles passes its callback; here there is no callback
    // and no options.
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, {});
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    // The test expects FirstDifference to report nothing when the expected bytes and the written
    // file match.
    EXPECT_EQ(testsupport::FirstDifference(c.records, testsupport::ReadFile(folder.PathOf("jigyosyo.dat"))), "");
    EXPECT_EQ(testsupport::FirstDifference(c.index, testsupport::ReadFile(folder.PathOf("jigyoind.dat"))), "");
    EXPECT_TRUE(result.changes.officesRebuilt);
    // Each record OfficeBytes spells is 420 bytes, so three rows make 1260 bytes and a rowCount of
    // 3.
    EXPECT_EQ(result.offices.rowCount, static_cast<int32_t>(c.records.size() / 420));
    EXPECT_EQ(result.offices.codeCount, c.codes);
}

// The first case is a full 13-field line. Fields 4 to 6 fill prefecture, city and town, field 8
// the code, field 7 the street and field 3 the name. The second case shows records kept in source
// order while the index sorts by code and then record number, and codeCount counts each of the two
// codes once. The last case accepts unquoted fields, bare line feeds and an empty street, which
// becomes 130 blanks.
INSTANTIATE_TEST_SUITE_P(
    Rows, OfficeFiles,
    testing::Values(
        OfficeCase{
            "AsThePostOfficeWritesIt",
            Sjis("01101,\"(ｶﾌﾞ) ﾆﾎﾝｹｲｻﾞｲｼﾝﾌﾞﾝｼﾔ ｻﾂﾎﾟﾛｼｼﾔ\",\"株式会社　日本経済新聞社　札幌支社\",\"北海道\","
                 "\"札幌市中央区\",\"北一条西\",\"６丁目１－２アーバンネット札幌ビル２Ｆ\",\"0608621\",\"060  \","
                 "\"札幌中央\",0,0,0\r\n"),
            OfficeBytes("北海道", "札幌市中央区", "北一条西", "0608621", "６丁目１－２アーバンネット札幌ビル２Ｆ",
                        Field("株式会社　日本経済新聞社　札幌支社", 160)),
            IndexBytes("0608621", 1), 1},
        OfficeCase{"IndexedByCodeThenRecord",
                   buildtest::OfficeText({{"東京都", "港区", "芝公園", "１－１", "乙商事", "1000002"},
                                          {"東京都", "港区", "芝公園", "１－２", "甲商事", "1000001"},
                                          {"東京都", "港区", "芝公園", "１－３", "丙商事", "1000002"}}),
                   OfficeBytes("東京都", "港区", "芝公園", "1000002", "１－１", Field("乙商事", 160)) +
                       OfficeBytes("東京都", "港区", "芝公園", "1000001", "１－２", Field("甲商事", 160)) +
                       OfficeBytes("東京都", "港区", "芝公園", "1000002", "１－３", Field("丙商事", 160)),
                   IndexBytes("1000001", 2) + IndexBytes("1000002", 1) + IndexBytes("1000002", 3), 2},
        // 79 full-width characters and a half-width one fill 159 bytes; the next character
        // would reach past the field, so its first byte becomes a blank.
        OfficeCase{"NameCutWithoutSplittingACharacter",
                   buildtest::OfficeText({{"東京都", "港区", "芝公園", "", Repeated("亜", 79) + "ｱ伊", "1050011"}}),
                   OfficeBytes("東京都", "港区", "芝公園", "1050011", "", Sjis(Repeated("亜", 79) + "ｱ") + " "),
                   IndexBytes("1050011", 1), 1},
        OfficeCase{"UnquotedWithLineFeedsAndNoStreet",
                   Sjis("13101,ｶﾌﾞ,名前,東京都,千代田区,丸の内,,1000005,100  ,東京中央,1,0,5\n"),
                   OfficeBytes("東京都", "千代田区", "丸の内", "1000005", "", Field("名前", 160)),
                   IndexBytes("1000005", 1), 1}),
    testsupport::CaseName());

// The four area files come out the same whether an offices file is read beside them or not.
TEST(OfficeFiles, LeaveTheAreaFilesAsTheyWouldBe)
{
    // The same area source goes into two folders, but only one also gets an offices file.
    testsupport::TempFolder alone;
    testsupport::TempFolder both;
    testsupport::WriteFile(alone.PathOf("KEN_ALL.CSV"), buildtest::SourceText(testsupport::SmallCountry()));
    testsupport::WriteFile(both.PathOf("KEN_ALL.CSV"), buildtest::SourceText(testsupport::SmallCountry()));
    testsupport::WriteFile(both.PathOf("JIGYOSYO.CSV"),
                           buildtest::OfficeText({{"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"}}));
    testsupport::FakeTrash trash;
    ASSERT_TRUE(rebuild::RebuildDataFiles(store::DataFolder(alone.Path()), trash, {}).ok);
    ASSERT_TRUE(rebuild::RebuildDataFiles(store::DataFolder(both.Path()), trash, {}).ok);
    for (store::DataFile file : store::kAllDataFiles) {
        const std::string name(store::FileName(file));
        EXPECT_EQ(testsupport::FirstDifference(testsupport::ReadFile(alone.PathOf(name)),
                                               testsupport::ReadFile(both.PathOf(name))),
                  "")
            << name;
    }
    // The offices records appear only in the folder where an offices source was read.
    EXPECT_FALSE(testsupport::FileExists(alone.PathOf("jigyosyo.dat")));
    EXPECT_TRUE(testsupport::FileExists(both.PathOf("jigyosyo.dat")));
}

// A folder that holds every kind of data file: area and office files, a history and changes,
// made by two rebuilds.
class FolderWithEveryFile : public testing::Test
{
protected:
    // The first rebuild uses the small country and both offices; the second uses a two-row area
    // and one office. The second therefore replaces data and leaves retired files and changes,
    // which the last two assertions confirm before any case runs. DateFile is applied to both
    // sources before each rebuild, with a later day the second time.
    void SetUp() override
    {
        // Two editions before any source the cases offer.
        testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(testsupport::SmallCountry()));
        testsupport::WriteFile(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText(kOffices));
        for (const char* name : {"KEN_ALL.CSV", "JIGYOSYO.CSV"})
            testsupport::DateFile(folder.PathOf(name), 2020, 1, 31);
        ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
        testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(kArea));
        testsupport::WriteFile(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText({kOffices[0]}));
        for (const char* name : {"KEN_ALL.CSV", "JIGYOSYO.CSV"})
            testsupport::DateFile(folder.PathOf(name), 2020, 2, 28);
        ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
        ASSERT_GT(store::CountExtraDataFiles(data).retiredCount, 0);
        ASSERT_GT(store::CountExtraDataFiles(data).changeCount, 0);
    }

    // Every file as it is, except the sources, which each case replaces.
    testsupport::FolderSnapshot DataFiles() const
    {
        // The sources are left out because each case writes or removes them, so the comparison
        // covers only the files the rebuilds produced.
        testsupport::FolderSnapshot files = testsupport::Snapshot(folder.Path());
        files.erase("KEN_ALL.CSV");
        files.erase("JIGYOSYO.CSV");
        return files;
    }

    // The second edition in SetUp keeps only the first of these two offices.
    const std::vector<OfficeRow> kOffices = {{"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"},
                                             {"東京都", "千代田区", "霞が関", "２－１－２", "総務省", "1008926"}};
    testsupport::TempFolder folder;
    store::DataFolder data{folder.Path()};
    testsupport::FakeTrash trash;
};

struct BadOfficeCase
{
    std::string name;
    std::string source; // JIGYOSYO.CSV
    RebuildErrorKind kind;
    // The line and field of the fault, counted from 1; the cases use 0 where the fault is the
    // whole line, and both are 0 for an empty file.
    int32_t line;
    int32_t field;
    std::string told; // a part of the message
};

class BadOfficeFile : public FolderWithEveryFile, public testing::WithParamInterface<BadOfficeCase>
{
};

TEST_P(BadOfficeFile, IsRefusedWithEveryFileAsItWas)
{
    const BadOfficeCase& c = GetParam();
    // Only the offices file is replaced, so the area source SetUp wrote stays valid and the
    // offices file is the only fault.
    testsupport::WriteFile(folder.PathOf("JIGYOSYO.CSV"), c.source);
    // Taken after the bad source is written, so a refused rebuild must leave every data file
    // exactly as the two SetUp rebuilds made it.
    const testsupport::FolderSnapshot before = DataFiles();

    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.kind, c.kind) << rebuild::Describe(result.error);
    EXPECT_EQ(result.error.sourceKind, SourceKind::Office);
    EXPECT_EQ(result.error.fileName, "JIGYOSYO.CSV");
    EXPECT_EQ(result.error.lineNumber, c.line);
    EXPECT_EQ(result.error.fieldNumber, c.field);
    // The message must name the file in corner brackets, contain the case's text and include the
    // sentence saying the data files are unchanged.
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find("「JIGYOSYO.CSV」"), std::string::npos) << message;
    EXPECT_NE(message.find(c.told), std::string::npos) << message;
    EXPECT_NE(message.find("データファイルは元のままです。"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(before, DataFiles()), "");
}

const std::string kGoodOffice =
    buildtest::OfficeLine({"東京都", "港区", "芝公園", "４－２－８", "東京タワー", "1058511"});

// Field numbers count from 1: the open quote starts in field 3, the bad kind is field 11 and the
// change flag is field 13. Faults in the field count name the line with field 0. 65536 is one past
// the largest 16-bit value, and the message quotes it. The invalid byte pair is quoted in hex. The
// empty line sits between two good lines. An empty source has neither line nor field, and its
// message points to jigyosyo.zip.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadOfficeFile,
    testing::Values(BadOfficeCase{"FourteenFields", kGoodOffice + "1,k,n,P,C,T,S,1000001,100,x,0,0,0,0\r\n",
                                  RebuildErrorKind::FieldCount, 2, 0, "項目が 13 個ではなく 14 個"},
                    BadOfficeCase{"FifteenFieldsAfterTheFirstLine",
                                  kGoodOffice + "1,k,n,P,C,T,S,1000001,100,x,0,0,0,0,0\r\n",
                                  RebuildErrorKind::FieldCount, 2, 0, "13 個ではなく 15 個"},
                    BadOfficeCase{"UnterminatedQuote", kGoodOffice + "1,k,\"n,P,C,T,S,1000001,100,x,0,0,0\r\n",
                                  RebuildErrorKind::UnterminatedQuote, 2, 3, "引用符"},
                    BadOfficeCase{"KindNotANumber", kGoodOffice + "1,k,n,P,C,T,S,1000001,100,x,one,0,0\r\n",
                                  RebuildErrorKind::NotANumber, 2, 11, "-32768 から 32767"},
                    BadOfficeCase{"ChangeFlagBeyond16Bits", kGoodOffice + "1,k,n,P,C,T,S,1000001,100,x,0,0,65536\r\n",
                                  RebuildErrorKind::NotANumber, 2, 13, "65536"},
                    BadOfficeCase{"PairWithoutACharacterInTheName",
                                  kGoodOffice + "1,k,\"n\x85\x40\",P,C,T,S,1000001,100,x,0,0,0\r\n",
                                  RebuildErrorKind::InvalidBytes, 2, 3, "85 40"},
                    BadOfficeCase{"EmptyLine", kGoodOffice + "\r\n" + kGoodOffice, RebuildErrorKind::EmptyLine, 2, 0,
                                  "13 個の項目"},
                    BadOfficeCase{"Empty", "", RebuildErrorKind::SourceEmpty, 0, 0, "jigyosyo.zip"}),
    testsupport::CaseName());

// What the user put where, and what the rebuild makes of it: a file is told by its content,
// and one that stands where the other belongs is named as such.
struct PlacedCase
{
    std::string name;
    // Writes the files into the data folder or the downloads folder; returns the paths chosen.
    std::function<std::vector<std::string>(const testsupport::TempFolder& data,
                                           const testsupport::TempFolder& downloads)>
        place;
    RebuildErrorKind kind; // None: built, offices included
    std::string told;      // a part of the message
};

class PlacedFiles : public FolderWithEveryFile, public testing::WithParamInterface<PlacedCase>
{
protected:
    // A second folder for files chosen from outside the data folder.
    testsupport::TempFolder downloads;
};

TEST_P(PlacedFiles, AreToldByTheirContent)
{
    const PlacedCase& c = GetParam();
    // The sources SetUp left are removed, so only what place writes can be found.
    std::remove(folder.PathOf("KEN_ALL.CSV").c_str());
    std::remove(folder.PathOf("JIGYOSYO.CSV").c_str());
    const std::vector<std::string> chosen = c.place(folder, downloads);
    // The whole folder is snapshotted after place, so a refusal must not touch even the files the
    // case put there.
    const testsupport::FolderSnapshot before = testsupport::Snapshot(folder.Path());
    rebuild::RebuildOptions options;
    // Up to two chosen paths go into the options, first to sourcePath; the cases that choose none
    // rely on files found in the data folder.
    options.sourcePath = chosen.size() > 0 ? chosen[0] : "";
    options.secondSourcePath = chosen.size() > 1 ? chosen[1] : "";
    // Counts callback calls; every refused case expects none, so each refusal must come before the
    // first call.
    int eventPasses = 0;

    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(
        data, trash, [&] { ++eventPasses; }, options);
    if (c.kind == RebuildErrorKind::None) {
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
        // Success means every SmallCountry row became a postcode and both kTwoOffices rows became
        // office records, whichever file held which.
        EXPECT_EQ(result.counts.postcodeCount, static_cast<int32_t>(testsupport::SmallCountry().size()));
        EXPECT_TRUE(result.changes.officesRebuilt);
        EXPECT_EQ(result.offices.rowCount, 2);
        return;
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.kind, c.kind) << rebuild::Describe(result.error);
    EXPECT_EQ(eventPasses, 0);
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find(c.told), std::string::npos) << message;
    EXPECT_NE(message.find("データファイルは元のままです。"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(before, testsupport::Snapshot(folder.Path())), "");
}

const std::vector<OfficeRow> kTwoOffices = {{"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"},
                                            {"東京都", "港区", "芝公園", "４－２－８", "東京タワー", "1058511"}};

std::string AreaCsv()
{
    return buildtest::SourceText(testsupport::SmallCountry());
}

std::string OfficeCsv()
{
    return buildtest::OfficeText(kTwoOffices);
}

// Packs one named entry into a zip archive held in memory.
std::string Zip(const std::string& entry, const std::string& bytes)
{
    return testsupport::ZipBytes({{entry, bytes}});
}

// The post office's UTF-8 edition: the layout of KEN_ALL.CSV in UTF-8.
const std::string kUtf8Rows =
    "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n";

using Folder = testsupport::TempFolder;
using Paths = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Places, PlacedFiles,
    testing::Values(
        PlacedCase{"RenamedFilesChosenInEitherOrder",
                   [](const Folder&, const Folder& downloads) {
                       // An offices file named KEN_ALL.CSV and an area zip named offices.zip,
                       // chosen offices first: both the names and the order mislead, so success
                       // shows that each file is told by its rows.
                       testsupport::WriteFile(downloads.PathOf("KEN_ALL.CSV"), OfficeCsv());
                       testsupport::WriteFile(downloads.PathOf("offices.zip"), Zip("KEN_ALL.CSV", AreaCsv()));
                       return Paths{downloads.PathOf("KEN_ALL.CSV"), downloads.PathOf("offices.zip")};
                   },
                   RebuildErrorKind::None, ""},
        PlacedCase{"ZipsChosenWithoutTheirNames",
                   [](const Folder&, const Folder& downloads) {
                       // Names with no extension and a lowercase entry name; the zips are still
                       // opened and their CSV files told apart.
                       testsupport::WriteFile(downloads.PathOf("a"), Zip("JIGYOSYO.CSV", OfficeCsv()));
                       testsupport::WriteFile(downloads.PathOf("b"), Zip("ken_all.csv", AreaCsv()));
                       return Paths{downloads.PathOf("a"), downloads.PathOf("b")};
                   },
                   RebuildErrorKind::None, ""},
        PlacedCase{"OfficesChosenAreaInTheFolder",
                   [](const Folder& data, const Folder& downloads) {
                       // Only the offices zip is chosen; the area source is the ken_all.zip
                       // already in the data folder.
                       testsupport::WriteFile(data.PathOf("ken_all.zip"), Zip("KEN_ALL.CSV", AreaCsv()));
                       testsupport::WriteFile(downloads.PathOf("jigyosyo (2).zip"), Zip("JIGYOSYO.CSV", OfficeCsv()));
                       return Paths{downloads.PathOf("jigyosyo (2).zip")};
                   },
                   RebuildErrorKind::None, ""},
        PlacedCase{"OfficeRowsInTheFoldersKenAllCsv",
                   [](const Folder& data, const Folder&) {
                       // Office rows under the area file's name in the data folder are refused,
                       // and the message says which kind of file it really is.
                       testsupport::WriteFile(data.PathOf("KEN_ALL.CSV"), OfficeCsv());
                       return Paths{};
                   },
                   RebuildErrorKind::OfficeFileAsAreaFile,
                   "「KEN_ALL.CSV」には住所の郵便番号のファイル（KEN_ALL.CSV）"
                   "ではなく、事業所の個別郵便番号のファイル（JIGYOSYO.CSV）"},
        PlacedCase{"AreaRowsInTheFoldersJigyosyoCsv",
                   [](const Folder& data, const Folder&) {
                       // The area file is right, but JIGYOSYO.CSV holds area rows too.
                       testsupport::WriteFile(data.PathOf("KEN_ALL.CSV"), AreaCsv());
                       testsupport::WriteFile(data.PathOf("JIGYOSYO.CSV"), AreaCsv());
                       return Paths{};
                   },
                   RebuildErrorKind::AreaFileAsOfficeFile, "「JIGYOSYO.CSV」には事業所の個別郵便番号のファイル"},
        PlacedCase{"OfficesZippedAsKenAllZip",
                   [](const Folder& data, const Folder&) {
                       // The message names both the zip and the entry inside it.
                       testsupport::WriteFile(data.PathOf("ken_all.zip"), Zip("JIGYOSYO.CSV", OfficeCsv()));
                       return Paths{};
                   },
                   RebuildErrorKind::OfficeFileAsAreaFile, "「ken_all.zip」の「JIGYOSYO.CSV」"},
        PlacedCase{"AreaZippedAsJigyosyoZip",
                   [](const Folder& data, const Folder&) {
                       // The area zip is right, but jigyosyo.zip holds an area CSV.
                       testsupport::WriteFile(data.PathOf("ken_all.zip"), Zip("KEN_ALL.CSV", AreaCsv()));
                       testsupport::WriteFile(data.PathOf("jigyosyo.zip"), Zip("KEN_ALL.CSV", AreaCsv()));
                       return Paths{};
                   },
                   RebuildErrorKind::AreaFileAsOfficeFile, "「jigyosyo.zip」の「KEN_ALL.CSV」"},
        PlacedCase{"TwoOfficeFilesChosen",
                   [](const Folder&, const Folder& downloads) {
                       // Both chosen files hold offices, whatever their names.
                       testsupport::WriteFile(downloads.PathOf("KEN_ALL.CSV"), OfficeCsv());
                       testsupport::WriteFile(downloads.PathOf("jigyosyo.zip"), Zip("JIGYOSYO.CSV", OfficeCsv()));
                       return Paths{downloads.PathOf("KEN_ALL.CSV"), downloads.PathOf("jigyosyo.zip")};
                   },
                   RebuildErrorKind::TwoFilesOfOneKind, "どちらも事業所の個別郵便番号のファイル（JIGYOSYO.CSV）"},
        PlacedCase{"TwoAreaFilesChosen",
                   [](const Folder&, const Folder& downloads) {
                       // Two area files, one plain and one zipped, under names that suggest one of
                       // each.
                       testsupport::WriteFile(downloads.PathOf("JIGYOSYO.CSV"), AreaCsv());
                       testsupport::WriteFile(downloads.PathOf("ken_all.zip"), Zip("KEN_ALL.CSV", AreaCsv()));
                       return Paths{downloads.PathOf("JIGYOSYO.CSV"), downloads.PathOf("ken_all.zip")};
                   },
                   RebuildErrorKind::TwoFilesOfOneKind, "どちらも住所の郵便番号のファイル（KEN_ALL.CSV）"},
        PlacedCase{"OnlyTheOfficesFileAnywhere",
                   [](const Folder&, const Folder& downloads) {
                       // An offices file with no area source chosen or in the folder cannot be
                       // built.
                       testsupport::WriteFile(downloads.PathOf("KEN_ALL.CSV"), OfficeCsv());
                       return Paths{downloads.PathOf("KEN_ALL.CSV")};
                   },
                   RebuildErrorKind::OfficeFileWithoutArea, "は事業所の個別郵便番号のファイル（JIGYOSYO.CSV）です"},
        PlacedCase{"ZipOfBothChosen",
                   [](const Folder&, const Folder& downloads) {
                       // A single zip holding both sources is refused rather than split.
                       testsupport::WriteFile(
                           downloads.PathOf("both.zip"),
                           testsupport::ZipBytes({{"KEN_ALL.CSV", AreaCsv()}, {"JIGYOSYO.CSV", OfficeCsv()}}));
                       return Paths{downloads.PathOf("both.zip")};
                   },
                   RebuildErrorKind::ZipHoldsBoth, "KEN_ALL.CSV と JIGYOSYO.CSV の両方"},
        PlacedCase{"Utf8EditionChosen",
                   [](const Folder&, const Folder& downloads) {
                       // The chosen UTF-8 edition is refused, and the message points to the code
                       // page 932 edition, ken_all.zip.
                       testsupport::WriteFile(downloads.PathOf("utf_ken_all.zip"), Zip("utf_ken_all.csv", kUtf8Rows));
                       return Paths{downloads.PathOf("utf_ken_all.zip")};
                   },
                   RebuildErrorKind::Utf8Edition, "シフトJIS版の郵便番号データ（ken_all.zip）"},
        PlacedCase{"Utf8EditionInTheFolder",
                   [](const Folder& data, const Folder&) {
                       // The same edition lying in the data folder is refused too, and the message
                       // names the zip and its entry.
                       testsupport::WriteFile(data.PathOf("utf_ken_all.zip"), Zip("utf_ken_all.csv", kUtf8Rows));
                       return Paths{};
                   },
                   RebuildErrorKind::Utf8Edition, "「utf_ken_all.zip」の「utf_ken_all.csv」は UTF-8 版"}),
    testsupport::CaseName());

} // namespace
