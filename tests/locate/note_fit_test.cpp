/*
 * Checks how a town row's note is matched against what an address writes after the town's name. A
 * note is folded with FoldNote and parsed with ParseNote, the address is folded with FoldAddress,
 * and FitNote grades the pair as one of the Fit values. ReadAddressNumbers with ReadingsOf gives
 * the readings of an address's numbers, most likely first. FindFloor picks a floor out of folded
 * building text. Most cases are parameterized tables, with single tests for the longer of two
 * names and for a street written before the town.
 */
#include "locate/note_fit.h"

#include "locate/address_folding.h"
#include "locate/town_note.h"
#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using locate::Fit;

std::u16string U16(std::string_view utf8)
{
    return text::Utf8ToUtf16(utf8);
}

// Named strings let EXPECT_STREQ print the grades; "?" covers a value outside the listed
// enumerators.
const char* FitName(Fit fit)
{
    switch (fit) {
    case Fit::Exact:
        return "Exact";
    case Fit::Named:
        return "Named";
    case Fit::Plain:
        return "Plain";
    case Fit::Rest:
        return "Rest";
    case Fit::Unknown:
        return "Unknown";
    case Fit::Mismatch:
        return "Mismatch";
    }
    return "?";
}

// A note as the post office writes it, what an address writes after the town's name, and how
// well the address fits the row.
struct NoteCase
{
    const char* name;
    const char* note;
    const char* rest;
    Fit fit;
};

class NoteFitTest : public ::testing::TestWithParam<NoteCase>
{
};

TEST_P(NoteFitTest, FitsTheAddress)
{
    const NoteCase& c = GetParam();
    // The note is folded before parsing, so its full-width digits and dashes reach ParseNote in
    // the form the folded address uses.
    const locate::TownNote note = locate::ParseNote(locate::FoldNote(U16(c.note)));
    const locate::FoldedText address = locate::FoldAddress(U16(c.rest));
    // TownContext holds a pointer to the folded address, so address must outlive the call. The
    // third field carries a folded street, which is empty here.
    const locate::NoteFit fit = locate::FitNote(note, locate::TownContext{&address, 0, {}, false});
    EXPECT_STREQ(FitName(fit.fit), FitName(c.fit)) << c.note << " / " << c.rest;
}

// Worked readings: 19-3-1 is chome 19, inside １～１９. In ３５～３８、４１、４２丁目 the closing 丁目 applies to
// every item, so 41 fits and 39 falls in the gap. ５３６３－７～８ runs from 5363-7 to 5363-8, so 5363-9
// misses. ４の２・４・６ lists 4-2, 4-4 and 4-6. After 3丁目, the bare items ５、１３－４ and the rest stay in
// chome 3. Items inside 「」 marked 以外 or を除く are taken out.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NoteFitTest,
    ::testing::Values(
        NoteCase{"ChomeRangeInside", "１～１９丁目", "5丁目1-1", Fit::Exact},
        NoteCase{"ChomeRangeDashes", "１～１９丁目", "19-3-1", Fit::Exact},
        NoteCase{"ChomeRangeOutside", "１～１９丁目", "20丁目1", Fit::Mismatch},
        NoteCase{"ChomeRangeNoNumber", "１～１９丁目", "", Fit::Unknown},
        NoteCase{"ChomeListTakesTheLastUnit", "３５～３８、４１、４２丁目", "41-2", Fit::Exact},
        NoteCase{"ChomeListGap", "３５～３８、４１、４２丁目", "39-2", Fit::Mismatch},
        NoteCase{"BlockRange", "１～１３１番地", "131番地5", Fit::Exact},
        NoteCase{"BlockRangeIsNoChome", "１～１３１番地", "3丁目5", Fit::Mismatch},
        NoteCase{"BlockRangeAfterASubArea", "１～１３１番地", "字宮の前5", Fit::Mismatch},
        NoteCase{"ChomeThenBlockRange", "３丁目１番～２８２番", "3丁目282番1号", Fit::Exact},
        NoteCase{"ChomeThenBlockRangePast", "３丁目１番～２８２番", "3丁目283番", Fit::Mismatch},
        NoteCase{"ChomeThenBlockRangeOtherChome", "３丁目１番～２８２番", "4丁目1番", Fit::Mismatch},
        NoteCase{"OpenRangeStaysInItsChome", "３丁目２８３番以上", "3丁目900", Fit::Exact},
        NoteCase{"OpenRangeOtherChome", "３丁目２８３番以上", "4丁目1", Fit::Mismatch},
        NoteCase{"UpTo", "４５０番地以下", "450", Fit::Exact},
        NoteCase{"UpToPast", "４５０番地以下", "451", Fit::Mismatch},
        NoteCase{"FromOn", "３５番以降", "35-2", Fit::Exact},
        NoteCase{"FromOnBefore", "３５番以降", "34", Fit::Mismatch},
        NoteCase{"RangeWithoutItsEnd", "１７００番地～、内川内", "2500", Fit::Exact},
        NoteCase{"Pair", "４００、４００－２番地", "400-2", Fit::Exact},
        NoteCase{"PairOtherSubNumber", "１９０１、１９０９－１６", "1909-17", Fit::Mismatch},
        NoteCase{"EndTakesTheStartsBlock", "５３６３－７～８、５４４５～５４４６－４番地", "5363-8", Fit::Exact},
        NoteCase{"EndTakesTheStartsBlockPast", "５３６３－７～８、５４４５～５４４６－４番地", "5363-9", Fit::Mismatch},
        NoteCase{"PairsJoinedByDots", "１の２、３の２～６、４の２・４・６、１１の１番地", "4の4", Fit::Exact},
        NoteCase{"PairsJoinedByDotsGap", "１の２、３の２～６、４の２・４・６、１１の１番地", "4の3", Fit::Mismatch},
        NoteCase{"ChomeCarriesToTheNextItems", "１丁目、３丁目５、１３－４、２０、６７８番地", "3丁目13-4", Fit::Exact},
        NoteCase{"ChomeCarriesNotToOtherChomes", "１丁目、３丁目５、１３－４、２０、６７８番地", "4丁目20",
                 Fit::Mismatch},
        NoteCase{"ExceptedWithinTheChome", "１丁目、２丁目「６５１、６６２、６６８番地」以外", "2丁目651",
                 Fit::Mismatch},
        NoteCase{"NotExceptedWithinTheChome", "１丁目、２丁目「６５１、６６２、６６８番地」以外", "2丁目650",
                 Fit::Exact},
        NoteCase{"RangeWithExceptions", "２５０～３４３番地「２５５、２９４～３００番地を除く」", "296", Fit::Mismatch},
        NoteCase{"RangeWithExceptionsOutside", "２５０～３４３番地「２５５、２９４～３００番地を除く」", "301",
                 Fit::Exact},
        NoteCase{"ChiwariRange", "第２地割～第４地割", "第3地割50", Fit::Exact},
        NoteCase{"LinesAndBlocks", "西５～８線７９～１１０番地", "西6線100", Fit::Exact},
        NoteCase{"LinesAndBlocksOutside", "西５～８線７９～１１０番地", "西6線111", Fit::Mismatch},
        NoteCase{"RangeAndName", "１０４７～１２６８及び下平", "1100", Fit::Exact}),
    testsupport::CaseName());

// Named is expected where a sub-area's name is written, and Exact where the note also gives a
// number the address meets. Unknown is expected where the note wants a name the address lacks, and
// Rest for その他 rows. Plain is expected where only a unit such as 丁目 or 番地, or a list of exceptions
// the address avoids, governs the row; a unit the address writes against it gives Mismatch.
INSTANTIATE_TEST_SUITE_P(
    Names, NoteFitTest,
    ::testing::Values(
        NoteCase{"SubArea", "稲田", "稲田5", Fit::Named}, NoteCase{"SubAreaAfterAza", "稲田", "字稲田5", Fit::Named},
        NoteCase{"OtherSubArea", "稲田", "内園5", Fit::Mismatch},
        NoteCase{"NoSubAreaWritten", "稲田", "5", Fit::Unknown},
        NoteCase{"SubAreaEndingInAKanjiNumeral", "中六", "中六206", Fit::Named},
        NoteCase{"SubAreaWithADigit", "北山６", "北山6", Fit::Exact},
        NoteCase{"SubAreaWithADigitOther", "北山６", "北山12", Fit::Mismatch},
        NoteCase{"StreetInParentheses", "三条通麩屋町西入、三条通富小路西入", "（三条通麩屋町西入）", Fit::Named},
        NoteCase{"SubAreaWithRange", "国見２３～２９８番地", "国見100", Fit::Exact},
        NoteCase{"SubAreaOutsideItsRange", "国見２３～２９８番地", "国見400", Fit::Mismatch},
        NoteCase{"SubAreasRest", "国見その他", "国見400", Fit::Rest},
        NoteCase{"SubAreaWithException", "内山、下久保「１７４を除く」", "下久保174", Fit::Mismatch},
        NoteCase{"SubAreaBesideException", "内山、下久保「１７４を除く」", "下久保175", Fit::Named},
        NoteCase{"TownsRest", "その他", "5", Fit::Rest},
        NoteCase{"AllButListed", "１１０－２、１１０－７、１１０－１０番地を除く", "110-7", Fit::Mismatch},
        NoteCase{"AllButOther", "１１０－２、１１０－７、１１０－１０番地を除く", "110-3", Fit::Plain},
        NoteCase{"ChomePart", "丁目", "1-2-3", Fit::Plain},
        NoteCase{"ChomePartWithBlockNumber", "丁目", "123番地", Fit::Mismatch},
        NoteCase{"BanchiPart", "番地", "123", Fit::Plain},
        NoteCase{"BanchiPartWithChome", "番地", "1丁目2", Fit::Mismatch},
        NoteCase{"ExceptBuildings", "次のビルを除く", "1-2-3", Fit::Plain}),
    testsupport::CaseName());

TEST(NoteFitTest, TheLongerOfTwoNamesIsTheOneWritten)
{
    const locate::TownNote note = locate::ParseNote(locate::FoldNote(u"七瀬、七瀬南部"));
    const locate::FoldedText address = locate::FoldAddress(u"七瀬南部154");
    const locate::NoteFit fit = locate::FitNote(note, locate::TownContext{&address, 0, {}, false});
    EXPECT_EQ(fit.fit, Fit::Named);
    // 七瀬南部 is four characters long, and the shorter 七瀬 would also match its start.
    EXPECT_EQ(fit.nameLength, 4);
}

TEST(NoteFitTest, StreetBeforeTheTownNamesTheRow)
{
    const locate::TownNote note =
        locate::ParseNote(locate::FoldNote(u"新町通五条上る、新町通万寿寺下る、万寿寺通新町西入"));
    // With no address text, only the street in the context decides.
    const locate::FoldedText address = locate::FoldAddress(u"");
    const std::u16string street = locate::FoldName(u"新町通万寿寺下る");
    EXPECT_EQ(locate::FitNote(note, locate::TownContext{&address, 0, street, false}).fit, Fit::Exact);
    const std::u16string other = locate::FoldName(u"室町通五条上る");
    // A street not in the note leaves the fit unknown rather than a mismatch.
    EXPECT_EQ(locate::FitNote(note, locate::TownContext{&address, 0, other, false}).fit, Fit::Unknown);
}

struct ReadingCase
{
    const char* name;
    const char* written;
    std::vector<locate::NumberKey> readings; // most likely first
};

class ReadingTest : public ::testing::TestWithParam<ReadingCase>
{
};

// Builds an expected key. The cases pass -1 as chome where a reading takes none, and blocks are
// stored in order, with blockCount counting them.
locate::NumberKey Key(int32_t chome, std::initializer_list<int32_t> blocks)
{
    locate::NumberKey key;
    key.chome = chome;
    for (int32_t b : blocks)
        key.blocks[key.blockCount++] = b;
    return key;
}

TEST_P(ReadingTest, ReadsTheNumbers)
{
    const locate::FoldedText address = locate::FoldAddress(U16(GetParam().written));
    // The readings are compared in the order ReadingsOf gives them, index by index.
    const locate::NumberReadings readings = locate::ReadingsOf(locate::ReadAddressNumbers(address, 0));
    // The count is checked first, so the loop never indexes past the expected list.
    ASSERT_EQ(readings.count, GetParam().readings.size());
    for (std::size_t i = 0; i < readings.count; ++i) {
        const locate::NumberKey& expected = GetParam().readings[i];
        // int{} makes the count print as a number whatever integer type holds it.
        EXPECT_TRUE(readings.keys[i] == expected) << "reading " << i << ": chome " << readings.keys[i].chome << ", "
                                                  << int{readings.keys[i].blockCount} << " blocks";
    }
}

// 1-2-3 is read first as chome 1 with blocks 2 and 3, then as three blocks with no chome; 12-3 is
// read the other way round, block first. A blank after a bare number ends the reading, so 3F and a
// room after a building are not read, while a blank after 丁目 does not end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTest,
    ::testing::Values(ReadingCase{"ThreeNumbersChomeFirst", "1-2-3", {Key(1, {2, 3}), Key(-1, {1, 2, 3})}},
                      ReadingCase{"TwoNumbersBlockFirst", "12-3", {Key(-1, {12, 3}), Key(12, {3})}},
                      ReadingCase{"ChomeWritten", "3丁目4-5", {Key(3, {4, 5})}},
                      ReadingCase{"ChomeAsCho", "4丁1ー8", {Key(4, {1, 8})}},
                      ReadingCase{"BanchiWritten", "123番地4", {Key(-1, {123, 4})}},
                      ReadingCase{"BanchiNo", "123番地の4", {Key(-1, {123, 4})}},
                      ReadingCase{"Chiwari", "第3地割50", {Key(3, {50})}},
                      ReadingCase{"KanjiNumbers", "三丁目四番五号", {Key(3, {4, 5})}},
                      ReadingCase{"BlankEndsABareNumber", "1-2 3F", {Key(-1, {1, 2}), Key(1, {2})}},
                      ReadingCase{"BlankAfterAUnitGoesOn", "3丁目 4-5", {Key(3, {4, 5})}},
                      ReadingCase{
                          "RoomNumberIsNotRead", "1-2-3 サンハイツ101号室", {Key(1, {2, 3}), Key(-1, {1, 2, 3})}},
                      ReadingCase{"NoNumber", "ビル", {}}),
    testsupport::CaseName());

struct FloorCase
{
    const char* name;
    const char* written;
    bool found;
    bool basement;
    int32_t floor;
};

class FloorTest : public ::testing::TestWithParam<FloorCase>
{
};

TEST_P(FloorTest, FindsTheFloor)
{
    // FindFloor gets text already folded by FoldName, so the full-width ４５Ｆ arrives as 45f.
    const locate::FloorMention m = locate::FindFloor(locate::FoldName(U16(GetParam().written)));
    EXPECT_EQ(m.found, GetParam().found);
    EXPECT_EQ(m.basement, GetParam().basement);
    EXPECT_EQ(m.floor, GetParam().floor);
}

// Where no floor is found, the cases expect basement false and floor 0. A number followed by 号室 is
// a room, not a floor.
INSTANTIATE_TEST_SUITE_P(Cases, FloorTest,
                         ::testing::Values(FloorCase{"Kai", "森タワー45階", true, false, 45},
                                           FloorCase{"F", "森タワー 45F", true, false, 45},
                                           FloorCase{"FullWidthF", "森タワー４５Ｆ", true, false, 45},
                                           FloorCase{"Basement", "森タワー地下1階", true, true, 1},
                                           FloorCase{"BasementB", "森タワーB2F", true, true, 2},
                                           FloorCase{"KanjiFloor", "森タワー四十五階", true, false, 45},
                                           FloorCase{"RoomIsNoFloor", "森タワー4501号室", false, false, 0},
                                           FloorCase{"None", "森タワー", false, false, 0}),
                         testsupport::CaseName());

} // namespace
