// The readings over the whole shipped edition, against what the post office's UTF-8 edition writes
// for the same towns (one row per town, the reading in full-width katakana without the reading of
// a note): the tricky rows counted and checked whole, and a table of hard cases checked by hand.

#include "locate/address_resolver.h"
#include "lookup/code_lookup.h"
#include "rebuild/rebuild.h"
#include "rebuild/readings.h"
#include "rebuild/source_reader.h"
#include "store/reading_records.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "text/codec.h"
#include "text/kana.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kAreaZip = TOVANE_SOURCE_DIR "/data/ken_all.zip";
constexpr const char* kOfficeZip = TOVANE_SOURCE_DIR "/data/jigyosyo.zip";

// One row of the source as the post office gives it, with the reading the rebuild kept for it.
struct SourceRow
{
    std::string code;
    std::string prefecture;
    std::string town;
    std::string reading; // as the file writes it
    std::string kept;    // yomi.dat's
};

class ShippedReadings : public testing::Test
{
protected:
    // Built once for the suites below, which share it; removed at the end of the program.
    static void SetUpTestSuite()
    {
        if (folder)
            return;
        folder = std::make_unique<testsupport::TempFolder>();
        testsupport::FakeTrash trash;
        rebuild::RebuildOptions options;
        options.sourcePath = kAreaZip;
        options.secondSourcePath = kOfficeZip;
        options.skipSync = true;
        const rebuild::RebuildResult result =
            rebuild::RebuildDataFiles(store::DataFolder(folder->Path()), trash, {}, options);
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
        data = std::make_unique<store::DataFolder>(store::DataFolder(folder->Path()).Pin());

        const auto kept = testsupport::ReadRecords<store::TownReadingRecord>(folder->PathOf("yomi.dat"));
        rebuild::SourceReader reader;
        ASSERT_FALSE(reader.Open(TOVANE_SHIPPED_SOURCE));
        rebuild::SourceRow row;
        while (reader.Next(row)) {
            const std::size_t i = rows.size();
            ASSERT_LT(i, kept.size());
            rows.push_back({std::string(row.code), std::string(row.prefecture), std::string(row.town),
                            std::string(row.townReading), std::string(store::Text(kept[i].town))});
        }
        ASSERT_FALSE(reader.Error());
        ASSERT_EQ(rows.size(), kept.size());
    }
    // A code's answer, its names read as the answers show them: "ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|ﾁﾖﾀﾞ|" in katakana.
    static std::string Kana(std::u16string_view code)
    {
        lookup::CodeLookup codes;
        EXPECT_FALSE(codes.Open(*data));
        lookup::CodeAnswer answer;
        EXPECT_FALSE(codes.Find(code, answer));
        const store::Reading& r = answer.row.reading;
        const auto kana = [](std::string_view reading) {
            return text::ReadingText(reading, text::KanaForm::Katakana);
        };
        return kana(store::Text(r.prefecture)) + "|" + kana(store::Text(r.city)) + "|" + kana(store::Text(r.town)) +
               "|" + kana(store::Text(r.name));
    }

    static std::unique_ptr<testsupport::TempFolder> folder;
    static std::unique_ptr<store::DataFolder> data;
    static std::vector<SourceRow> rows;
};

std::unique_ptr<testsupport::TempFolder> ShippedReadings::folder;
std::unique_ptr<store::DataFolder> ShippedReadings::data;
std::vector<SourceRow> ShippedReadings::rows;

const std::string kKyoto = testsupport::Sjis("京都府");

// Towns split over several rows: every row of one gets the town's reading, once, whether its rows
// repeat the reading or carry the note's reading on.
TEST_F(ShippedReadings, SplitTownsReadOnce)
{
    int towns = 0, splitRows = 0, repeating = 0;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        std::string town = rows[i].town;
        while (rebuild::LeavesNoteOpen(town) && end < rows.size() && rows[end].code == rows[i].code)
            town += rows[end++].town;
        if (end - i > 1) {
            ++towns;
            splitRows += static_cast<int>(end - i);
            bool same = true;
            for (std::size_t k = i; k < end; ++k) {
                same = same && rows[k].reading == rows[i].reading;
                EXPECT_EQ(rows[k].kept, rows[i].kept) << "record " << k + 1;
            }
            if (same) {
                ++repeating;
                // Not doubled: the repeated reading itself (these are Kyoto's, without notes).
                EXPECT_EQ(rows[i].kept, rows[i].reading) << "record " << i + 1;
            } else {
                // The reading of the whole starts the first row's, before its note.
                EXPECT_EQ(rows[i].reading.substr(0, rows[i].reading.find('(')), rows[i].kept) << "record " << i + 1;
            }
        }
        i = end;
    }
    EXPECT_EQ(towns, 208);
    EXPECT_EQ(splitRows, 522);
    EXPECT_EQ(repeating, 150);
}

// Notes in parentheses are never read; Kyoto's street notes have no reading to begin with.
TEST_F(ShippedReadings, NotesAreNotRead)
{
    const std::string open = testsupport::Sjis("（");
    int kyotoStreets = 0, notListed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SourceRow& row = rows[i];
        EXPECT_EQ(row.kept.find_first_of("()"), std::string::npos) << "record " << i + 1;
        if (row.town.find(open) != std::string::npos && row.reading.find('(') == std::string::npos) {
            ++kyotoStreets;
            EXPECT_EQ(row.prefecture, kKyoto) << "record " << i + 1;
        }
        if (row.town == testsupport::Sjis("以下に掲載がない場合")) {
            ++notListed;
            EXPECT_EQ(row.kept, "") << "record " << i + 1;
        }
    }
    EXPECT_EQ(kyotoStreets, 166);
    EXPECT_EQ(notListed, 1870);
}

// The offices' readings as the file gives them: at most 100 characters, 株式会社 as it writes it.
TEST_F(ShippedReadings, OfficeReadingsAreTheFilesOwn)
{
    const auto kept = testsupport::ReadRecords<store::OfficeReadingRecord>(folder->PathOf("jigyoyomi.dat"));
    ASSERT_EQ(kept.size(), 22420u);
    int longest = 0, abbreviated = 0, spelt = 0;
    for (const store::OfficeReadingRecord& record : kept) {
        const std::string_view name = store::Text(record.name);
        longest += name.size() == 100 ? 1 : 0;
        abbreviated += name.find("(\xB6\xCC\xDE)") != std::string_view::npos ? 1 : 0;                   // (ｶﾌﾞ)
        spelt += name.find("\xB6\xCC\xDE\xBC\xB7\xB6\xDE\xB2\xBC\xD4") != std::string_view::npos ? 1 : 0; // ｶﾌﾞｼｷｶﾞｲｼﾔ
    }
    EXPECT_EQ(longest, 8);
    EXPECT_EQ(abbreviated, 284);
    EXPECT_EQ(spelt, 10320);
}

struct HardCase
{
    std::string name;
    std::u16string code;
    std::string kana; // prefecture|city|town|office, as the answers show them
};

class HardCaseOf : public ShippedReadings, public testing::WithParamInterface<HardCase>
{
};

TEST_P(HardCaseOf, ReadsAsThePostOfficesUtf8EditionWrites)
{
    EXPECT_EQ(Kana(GetParam().code), GetParam().kana);
}

// Checked by hand against the rows of KEN_ALL.CSV and JIGYOSYO.CSV.
INSTANTIATE_TEST_SUITE_P(
    Table, HardCaseOf,
    testing::Values(
        HardCase{"Plain", u"1000001", "トウキョウト|チヨダク|チヨダ|"},
        HardCase{"ExceptBuildings", u"1060032", "トウキョウト|ミナトク|ロッポンギ|"},
        HardCase{"FloorUnknown", u"1066090", "トウキョウト|ミナトク|ロッポンギイズミガーデンタワー|"},
        HardCase{"Floor", u"1066001", "トウキョウト|ミナトク|ロッポンギイズミガーデンタワー|"},
        HardCase{"LettersAndDigitsFullWidth", u"9806090",
                 "ミヤギケン|センダイシアオバク|チュウオウＳＳ３０スミトモセイメイセンダイチュウオウビル|"},
        HardCase{"DigitInTheName", u"0600001", "ホッカイドウ|サッポロシチュウオウク|キタ１ジョウニシ|"},
        HardCase{"NotListed", u"0600000", "ホッカイドウ|サッポロシチュウオウク||"},
        HardCase{"SplitWithItsNotesReading", u"0660005", "ホッカイドウ|チトセシ|キョウワ|"},
        HardCase{"SplitRepeatingItsReading", u"6020033", "キョウトフ|キョウトシカミギョウク|イマデガワチョウ|"},
        HardCase{"KyotoStreetNote", u"6028134", "キョウトフ|キョウトシカミギョウク|イッチョウメ|"},
        HardCase{"LongestBuildingSplit", u"1506290",
                 "トウキョウト|シブヤク|サクラガオカチョウシブヤサクラステージシブヤサイドシブヤタワー|"},
        HardCase{"NumberAfterTheCity", u"3060433", "イバラキケン|サシマグンサカイマチ||"},
        HardCase{"NumbersAfterTheCityWithANote", u"7660002", "カガワケン|ナカタドグンコトヒラチョウ||"},
        HardCase{"NumberAfterAnotherTown", u"8572427", "ナガサキケン|サイカイシ|オオシマチョウ|"},
        HardCase{"WholeVillage", u"1000301", "トウキョウト|トシマムラ||"},
        HardCase{"TownNamedIchien", u"5220317", "シガケン|イヌカミグンタガチョウ|イチエン|"},
        HardCase{"TwoReadings", u"6730012", "ヒョウゴケン|アカシシ|カニガサカ／ワサカ|"},
        HardCase{"TwoReadingsByNote", u"5810027", "オオサカフ|ヤオシ|ヤオギ／ヨオギ|"},
        HardCase{"OfficeNoSmallKana", u"1008111", "トウキョウト|チヨダク|チヨダ|クナイチヨウ"},
        HardCase{"OfficeAbbreviated", u"0608621",
                 "ホッカイドウ|サッポロシチュウオウク|キタ１ジョウニシ|（カブ）　ニホンケイザイシンブンシヤ　サツポロシシヤ"},
        HardCase{"OfficeSpelt", u"0608554", "ホッカイドウ|サッポロシチュウオウク|キタ４ジョウニシ|イトウグミドケン　カブシキガイシヤ"},
        HardCase{"OfficeCutAt100", u"9638503",
                 "フクシマケン|コオリヤマシ|カイセイ|ガツコウホウジン　コオリヤマカイセイガクエン　コオリヤマジヨシダイガク"
                 "　コオリヤマジヨシダイガクタンキダイガクブ　コオリヤマジヨシダイガクフゾクコウトウガツコウ　コオ"}),
    testsupport::CaseName());

struct RealAddress
{
    std::string name;
    std::string written;
    std::string furigana;
};

class FuriganaOfRealAddress : public ShippedReadings, public testing::WithParamInterface<RealAddress>
{
};

TEST_P(FuriganaOfRealAddress, ReadsAsAFormWants)
{
    locate::AddressResolver resolver(*data);
    const std::u16string address = text::Utf8ToUtf16(GetParam().written);
    const locate::LocateResult result = resolver.Locate(address);
    ASSERT_FALSE(result.records.empty());
    EXPECT_EQ(resolver.Furigana(address, result.records), GetParam().furigana);
}

INSTANTIATE_TEST_SUITE_P(
    Ten, FuriganaOfRealAddress,
    testing::Values(
        RealAddress{"Roppongi", "東京都港区六本木3-7-1", "トウキョウト ミナトク ロッポンギ 3-7-1"},
        RealAddress{"Tower", "港区六本木6-10-1 六本木ヒルズ森タワー45F",
                    "ミナトク ロッポンギ 6-10-1 六本木ヒルズ森タワー45F"},
        RealAddress{"Ward", "大阪府堺市北区新金岡町4丁1-8", "オオサカフ サカイシキタク シンカナオカチョウ 4丁1-8"},
        RealAddress{"County", "和歌山県東牟婁郡串本町串本1234", "ワカヤマケン ヒガシムログンクシモトチョウ クシモト 1234"},
        RealAddress{"Sapporo", "北海道札幌市中央区北一条西2丁目", "ホッカイドウ サッポロシチュウオウク キタ１ジョウニシ 2丁目"},
        RealAddress{"Kyoto", "京都府京都市中京区河原町通三条上る恵比須町439",
                    "キョウトフ キョウトシナカギョウク 河原町通三条上る エビスチョウ 439"},
        RealAddress{"Office", "〒100-8111 東京都千代田区千代田1-1 宮内庁", "トウキョウト チヨダク チヨダ 1-1 クナイチヨウ"},
        RealAddress{"KasumigasekiWithoutTo", "東京千代田区霞が関1-2-1", "トウキョウ チヨダク カスミガセキ 1-2-1"},
        RealAddress{"Otaru", "小樽市稲穂2-22-1", "オタルシ イナホ 2-22-1"},
        RealAddress{"Wasaka", "兵庫県明石市和坂2丁目5-1", "ヒョウゴケン アカシシ カニガサカ／ワサカ 2丁目5-1"}),
    testsupport::CaseName());

} // namespace
