/*
 * Tests the fixed-width encoding of records: code page 932 text filled with blanks, 32-bit
 * integers stored low byte first, and cutting at a character boundary. Every short input built
 * from a few bytes is checked to read and write as text::CleanField and text::FitToWidth make it.
 * Also covers counts of whole records and the form of DataFolder paths.
 */
#include "store/records.h"

#include "store/data_files.h"
#include "support/fixtures.h"
#include "text/fixed_width.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace testsupport;

TEST(RecordsTest, PrefectureNameIsBlankFilledCodePage932)
{
    const store::PrefectureRecord r = Prefecture("北海道", 1, 9);
    const std::string bytes = Bytes(std::vector{r});
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x96\x6B\x8A\x43\x93\xB9    "));
    // The integers 1 and 9 follow the 10-byte name as four bytes each, low byte first.
    EXPECT_EQ(bytes.substr(10), std::string("\x01\0\0\0\x09\0\0\0", 8));
    store::PrefectureRecord back;
    store::Decode(bytes.data(), back);
    EXPECT_EQ(store::Text(back.name), Sjis("北海道"));
}

TEST(RecordsTest, SettingsRecordAsTheRebuildWritesIt)
{
    const std::string bytes = Bytes(std::vector{Settings(0, 0)});
    EXPECT_EQ(bytes, std::string("\x81\x40\x81\x40\x81\x40\x81\x40  \0\0\0\0\0\0\0\0", 18));
}

TEST(RecordsTest, MinusOneIsStoredAsFourFFBytesAndReadsBack)
{
    const std::string bytes = Bytes(std::vector{Settings(3, -1)});
    // Bytes 14 to 17 hold savedCityIndex, which follows the 10-byte name field and
    // savedPrefectureIndex.
    EXPECT_EQ(bytes.substr(14), "\xFF\xFF\xFF\xFF");
    store::SettingsRecord back;
    store::Decode(bytes.data(), back);
    EXPECT_EQ(back.savedPrefectureIndex, 3);
    EXPECT_EQ(back.savedCityIndex, -1);
}

TEST(RecordsTest, PostcodeRecordLayout)
{
    const std::string bytes = Bytes(std::vector{Postcode("1000001", "東京都", "千代田区", "千代田")});
    // The field widths are prefecture 10, city 30, town 80 and code 10, adding to 130.
    ASSERT_EQ(bytes.size(), 130u);
    EXPECT_EQ(bytes.substr(0, 10), Sjis("東京都") + "    ");
    EXPECT_EQ(bytes.substr(10, 30), Sjis("千代田区") + std::string(22, ' '));
    EXPECT_EQ(bytes.substr(40, 80), Sjis("千代田") + std::string(74, ' '));
    EXPECT_EQ(bytes.substr(120), "1000001   ");
}

TEST(RecordsTest, TextLongerThanItsFieldKeepsOnlyWhatFits)
{
    store::PrefectureRecord r;
    store::SetText(r.name, Sjis("あいうえおか")); // 12 bytes into 10
    EXPECT_EQ(store::RawText(r.name), Sjis("あいうえお"));
    // Nine letters leave one byte, too few for the two-byte kanji, so that byte is a blank.
    store::SetText(r.name, "abcdefghi" + Sjis("東")); // the kanji would straddle the end
    EXPECT_EQ(store::RawText(r.name), "abcdefghi ");
}

TEST(RecordsTest, NeverWrittenFieldReadsAsEmpty)
{
    const std::string zeros(130, '\0');
    store::PostcodeRecord r;
    store::Decode(zeros.data(), r);
    EXPECT_EQ(store::Text(r.town), "");
}

// Every field of twelve bytes made of blanks, NULs and a letter reads as CleanField reads it:
// the trim skips blanks eight at a time, so runs longer than eight count.
TEST(RecordsTest, EveryFieldReadsAsTheReadingRuleSays)
{
    constexpr char kBytes[] = {' ', '\0', 'a'};
    std::string field(12, ' ');
    // Each n picks the twelve bytes by its base-3 digits, so every arrangement of blank, NUL and
    // letter is tried exactly once.
    for (int n = 0; n < 531441; ++n) { // 3^12
        for (int i = 0, rest = n; i < 12; ++i, rest /= 3)
            field[static_cast<std::size_t>(i)] = kBytes[rest % 3];
        ASSERT_EQ(store::Text(field.data(), field.size()), text::CleanField(field)) << n;
    }
}

// Texts that fit and texts that do not, with NULs and double-byte characters, are written as
// FitToWidth makes them, whichever way SetText takes.
TEST(RecordsTest, EveryTextIsWrittenAsTheWritingRuleSays)
{
    const std::string pieces[] = {"a", std::string(1, '\0'), "\x81\x40"};
    // The base-3 digits of n pick up to six pieces and length says how many, giving texts of 0 to
    // 12 bytes against an 8-byte field; the field starts as x's so any byte left unwritten shows.
    for (int n = 0; n < 3 * 3 * 3 * 3 * 3 * 3; ++n)
        for (int length = 0; length <= 6; ++length) {
            std::string text;
            for (int i = 0, rest = n; i < length; ++i, rest /= 3)
                text += pieces[rest % 3];
            std::string field(8, 'x');
            store::SetText(field.data(), field.size(), text);
            ASSERT_EQ(field, text::FitToWidth(text, 8)) << n << " " << length;
        }
}

TEST(CountsTest, PartialRecordIsNotCounted)
{
    // A prefecture record is 18 bytes: 864 is exactly 48 records, and 870 is 48 records plus 6
    // bytes, which are not counted.
    for (std::size_t size : {864u, 870u}) {
        TempFolder folder;
        WriteFile(folder.PathOf("fuken.dat"), std::string(size, ' '));
        EXPECT_EQ(store::CountDataFiles(store::DataFolder(folder.Path())).prefectureCount, 48) << size;
    }
}

TEST(CountsTest, EmptyFolderCountsZeroAndCreatesNothing)
{
    TempFolder folder;
    const store::Counts counts = store::CountDataFiles(store::DataFolder(folder.Path()));
    EXPECT_EQ(counts.prefectureCount + counts.cityCount + counts.postcodeCount + counts.indexCount, 0);
    EXPECT_EQ(ListFolder(folder.Path()), "");
}

TEST(DataFolderTest, PathAlwaysEndsInOneSlash)
{
    // A root "/" is not given a second slash.
    EXPECT_EQ(store::DataFolder("/").Path(), "/");
    EXPECT_EQ(store::DataFolder("/opt/tovane").Path(), "/opt/tovane/");
    EXPECT_EQ(store::DataFolder("/opt/tovane/").PathOf(store::DataFile::Index), "/opt/tovane/ubinind.dat");
}

} // namespace
