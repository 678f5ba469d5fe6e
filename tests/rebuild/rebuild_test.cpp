/*
 * Tests RebuildDataFiles end to end on a KEN_ALL.CSV in the data folder: how rows are grouped into
 * prefecture and city records, how the old files reach a trash once the new ones are complete, and
 * how bad sources and failing writes are refused with the old files left in place. The Rebuild
 * fixture gives each test a temporary folder and runs the rebuild with a callback that counts
 * event passes, by default with a FolderTrash that moves files into a bin folder. Results are
 * compared with the data files WriteDataSet writes for the same rows in another folder. Two trash
 * doubles record the paths they are asked for: one moves the files, one refuses them.
 */
#include "rebuild/rebuild.h"

#include "platform/files.h"
#include "platform/trash.h"
#include "source_text.h"
#include "store/data_files.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/permissions.h"
#include "support/temp_folder.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using rebuild::RebuildErrorKind;
using testsupport::Row;

// Moves each file into a folder of its own, as the desktop's trash does, under the name it is
// listed by.
class FolderTrash : public platform::Trash
{
public:
    // Both entry points go through MoveToTrashAs, so `paths` lists every request in order.
    bool MoveToTrash(const std::string& path) override { return MoveToTrashAs(path, path); }
    bool MoveToTrashAs(const std::string& path, const std::string& originalPath) override
    {
        paths.push_back(originalPath);
        // The bin name is the 1-based count of requests so far plus the last path component, so a
        // second request for /x/city.dat becomes "2-city.dat"; a path without '/' keeps its whole
        // name, since npos + 1 is 0.
        const std::string name = std::to_string(paths.size()) + "-" + originalPath.substr(originalPath.rfind('/') + 1);
        // Reports success exactly when the rename succeeds.
        return platform::RenameFile(path, bin.PathOf(name)) == 0;
    }

    // A temporary folder of its own, so trashed files never mix with the data folder.
    testsupport::TempFolder bin;
    std::vector<std::string> paths;
};

class RefusingTrash : public platform::Trash
{
public:
    bool MoveToTrash(const std::string& path) override { return MoveToTrashAs(path, path); }
    // Records each request and refuses it without touching the file.
    bool MoveToTrashAs(const std::string&, const std::string& originalPath) override
    {
        paths.push_back(originalPath);
        return false;
    }

    std::vector<std::string> paths;
};

using Snapshot = testsupport::FolderSnapshot;
using testsupport::WithLockFile;

std::vector<std::string> DataFileNames()
{
    // The same order in which OldFilesGoToTheTrashOnceTheNewOnesAreComplete expects the trash to
    // receive the files.
    return {"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"};
}

class Rebuild : public testing::Test
{
protected:
    // Writes the source under the name the rebuild looks for in the data folder.
    void WriteSource(const std::string& bytes) { testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), bytes); }

    rebuild::RebuildResult Run(platform::Trash& trash)
    {
        // The callback counts its passes, so tests can tell whether the rebuild reached its events
        // and how often.
        return rebuild::RebuildDataFiles(data, trash, [this] { ++eventPasses; });
    }
    rebuild::RebuildResult Run()
    {
        // A fresh FolderTrash for each run, so its bin and its list of paths start empty.
        FolderTrash trash;
        return Run(trash);
    }

    // The four data files as WriteDataSet, written apart from the rebuild, lays the rows out.
    Snapshot Expected(const std::vector<Row>& rows)
    {
        // Snapshots the whole other folder, so every file WriteDataSet writes is expected, unlike
        // DataFiles, which reads four.
        testsupport::TempFolder other;
        testsupport::WriteDataSet(other.Path(), rows);
        return testsupport::Snapshot(other.Path());
    }

    Snapshot DataFiles()
    {
        // Reads only the four data files from the test folder.
        Snapshot files;
        for (const auto& name : DataFileNames())
            files[name] = testsupport::ReadFile(folder.PathOf(name));
        return files;
    }

    testsupport::TempFolder folder;
    // Declared after `folder`, so the folder exists when the DataFolder is built on its path.
    store::DataFolder data{folder.Path()};
    // Incremented by the callback that Run passes to the rebuild.
    int eventPasses = 0;
};

// Prefecture and city records as "name first-last", the closing record included.
std::vector<std::string> Links(const std::string& folder)
{
    std::vector<std::string> out;
    // Each record's stored name is turned into UTF-8 so it compares with the test's own strings.
    for (const auto& r : testsupport::ReadRecords<store::PrefectureRecord>(folder + "fuken.dat"))
        out.push_back(text::ToUtf8(store::Text(r.name)) + " " + std::to_string(r.firstCity) + "-" +
                      std::to_string(r.lastCity));
    // The marker between the two lists; its position gives GroupsRunsOfNames the prefecture count.
    out.push_back("|");
    for (const auto& r : testsupport::ReadRecords<store::CityRecord>(folder + "city.dat"))
        out.push_back(text::ToUtf8(store::Text(r.name)) + " " + std::to_string(r.firstPostcode) + "-" +
                      std::to_string(r.lastPostcode));
    return out;
}

struct LinkCase
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> rows; // prefecture, city
    std::vector<std::string> links;                        // prefectures, "|", cities
};

class RebuildLinks : public Rebuild, public testing::WithParamInterface<LinkCase>
{
};

TEST_P(RebuildLinks, GroupsRunsOfNames)
{
    std::vector<Row> rows;
    // Row k (counting from 0) gets a town numbered k and postcode 1000000 + 7·(n − k), both taken
    // from rows.size() before the push; with four rows the postcodes fall 1000028, 1000021,
    // 1000014, 1000007, so source order, not postcode order, decides the runs.
    for (const auto& [prefecture, city] : GetParam().rows)
        rows.push_back({prefecture, city, "町" + std::to_string(rows.size()),
                        std::to_string(1000000 + 7 * (GetParam().rows.size() - rows.size()))});
    WriteSource(buildtest::SourceText(rows));

    const rebuild::RebuildResult result = Run();
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    EXPECT_EQ(Links(folder.Path()), GetParam().links);
    EXPECT_EQ(testsupport::SnapshotDifference(Expected(rows), DataFiles()), "");
    const auto& links = GetParam().links;
    // The marker's index is the number of prefecture records, the closing one included; everything
    // after the marker is a city.
    const auto prefectures = std::find(links.begin(), links.end(), "|") - links.begin();
    EXPECT_EQ(result.counts.prefectureCount, prefectures);
    EXPECT_EQ(result.counts.cityCount, static_cast<int32_t>(links.size()) - prefectures - 1);
    EXPECT_EQ(result.counts.postcodeCount, static_cast<int32_t>(rows.size()));
    EXPECT_EQ(result.counts.indexCount, static_cast<int32_t>(rows.size()));
}

// The line Links makes for the closing record at the end of fuken.dat, with the range 0-0.
const std::string kClosing = "　　　　 0-0";

// Traced through WorkedExample: rows 1–2 are A/X and row 3 is A/Y, so city X spans postcodes 1–2,
// Y 3–3 and Z 4–4, while prefecture A spans cities 1–2 and B city 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, RebuildLinks,
    testing::Values(LinkCase{"WorkedExample",
                             {{"A", "X"}, {"A", "X"}, {"A", "Y"}, {"B", "Z"}},
                             {"A 1-2", "B 3-3", kClosing, "|", "X 1-2", "Y 3-3", "Z 4-4"}},
                    LinkCase{
                        "SingleRow", {{"北海道", "札幌市中央区"}}, {"北海道 1-1", kClosing, "|", "札幌市中央区 1-1"}},
                    LinkCase{"CityNameComingBackStartsANewRun",
                             {{"A", "X"}, {"A", "Y"}, {"A", "X"}, {"A", "X"}},
                             {"A 1-3", kClosing, "|", "X 1-1", "Y 2-2", "X 3-4"}},
                    LinkCase{"PrefectureNameComingBackStartsANewRun",
                             {{"A", "X"}, {"B", "Y"}, {"A", "Z"}},
                             {"A 1-1", "B 2-2", "A 3-3", kClosing, "|", "X 1-1", "Y 2-2", "Z 3-3"}},
                    LinkCase{"NewPrefectureStartsACityUnderTheSameName",
                             {{"A", "X"}, {"A", "X"}, {"B", "X"}},
                             {"A 1-1", "B 2-2", kClosing, "|", "X 1-2", "X 3-3"}}),
    testsupport::CaseName());

TEST_F(Rebuild, FortySevenPrefecturesPutTheSettingsRecordAt48)
{
    std::vector<Row> rows;
    // 47 prefectures of two cities each make 94 rows with postcode 1000000 + 10p + c, e.g. 1000472
    // for prefecture 47, city 2.
    for (int p = 1; p <= 47; ++p)
        for (int c = 1; c <= 2; ++c)
            rows.push_back(
                {"県" + std::to_string(p), "市" + std::to_string(c), "町", std::to_string(1000000 + p * 10 + c)});
    WriteSource(buildtest::SourceText(rows));

    const rebuild::RebuildResult result = Run();
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    // 48 counts the record that follows the 47 prefectures.
    EXPECT_EQ(result.counts.prefectureCount, 48);
    EXPECT_EQ(result.counts.cityCount, 94);
    const std::string fuken = testsupport::ReadFile(folder.PathOf("fuken.dat"));
    // 48 records of 18 bytes make 864 in all; the last one starts at 47 × 18 = 846.
    ASSERT_EQ(fuken.size(), 48u * 18u);
    // That last record must be exactly this fixed 18 bytes: eight bytes, two spaces, then eight
    // zero bytes.
    EXPECT_EQ(testsupport::FirstDifference(std::string("\x81\x40\x81\x40\x81\x40\x81\x40  ") + std::string(8, '\0'),
                                           fuken.substr(47 * 18)),
              "");
    EXPECT_EQ(testsupport::SnapshotDifference(Expected(rows), DataFiles()), "");
}

TEST_F(Rebuild, OldFilesGoToTheTrashOnceTheNewOnesAreComplete)
{
    // An older data set is in place, so there are files for the trash to take.
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry(), 3, 1);
    const Snapshot old = DataFiles();
    const std::vector<Row> rows = {{"東京都", "千代田区", "千代田", "1000001"},
                                   {"東京都", "港区", "芝公園", "1050011"}};
    WriteSource(buildtest::SourceText(rows));

    FolderTrash trash;
    // The callback runs while the old files must still be in place, and checks that on every pass.
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, [&] {
        ++eventPasses;
        EXPECT_EQ(DataFiles(), old) << "the old files are in place while events run";
    });
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    EXPECT_EQ(eventPasses, 1);
    // The trash gets the four old files in this order, under their paths in the data folder, and
    // FolderTrash numbers them 1 to 4 in its bin.
    EXPECT_EQ(trash.paths, (std::vector<std::string>{folder.PathOf("fuken.dat"), folder.PathOf("city.dat"),
                                                     folder.PathOf("ubinno.dat"), folder.PathOf("ubinind.dat")}));
    // The bin holds the old contents, so the old files were moved aside, not overwritten.
    EXPECT_EQ(testsupport::SnapshotDifference(Snapshot{{"1-fuken.dat", old.at("fuken.dat")},
                                                       {"2-city.dat", old.at("city.dat")},
                                                       {"3-ubinno.dat", old.at("ubinno.dat")},
                                                       {"4-ubinind.dat", old.at("ubinind.dat")}},
                                              testsupport::Snapshot(trash.bin.Path())),
              "");
    EXPECT_EQ(testsupport::SnapshotDifference(Expected(rows), DataFiles()), "");
    // No new-file or second-name leftovers remain after a successful switch.
    EXPECT_EQ(testsupport::ListFolder(folder.Path()),
              "KEN_ALL.CSV city.dat fuken.dat haishi.dat henko.dat tovane.lock ubinind.dat ubinno.dat");
}

TEST_F(Rebuild, FilesTheTrashRefusesAreReplaced)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    const std::vector<Row> rows = {{"東京都", "千代田区", "千代田", "1000001"}};
    WriteSource(buildtest::SourceText(rows));

    RefusingTrash trash;
    const rebuild::RebuildResult result = Run(trash);
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    // The trash was asked for all four old files and refused each one; the rebuild replaced them
    // anyway.
    EXPECT_EQ(trash.paths.size(), 4u);
    EXPECT_EQ(testsupport::SnapshotDifference(Expected(rows), DataFiles()), "");
    EXPECT_EQ(testsupport::ListFolder(folder.Path()),
              "KEN_ALL.CSV city.dat fuken.dat haishi.dat henko.dat tovane.lock ubinind.dat ubinno.dat");
}

TEST_F(Rebuild, FirstRebuildHasNothingForTheTrash)
{
    const std::vector<Row> rows = testsupport::SmallCountry();
    WriteSource(buildtest::SourceText(rows));
    RefusingTrash trash;
    const rebuild::RebuildResult result = Run(trash);
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    // With no old data files, the trash is never asked for anything.
    EXPECT_TRUE(trash.paths.empty());
    EXPECT_EQ(result.counts.prefectureCount, 4);
    EXPECT_EQ(result.counts.cityCount, 6);
    EXPECT_EQ(testsupport::SnapshotDifference(Expected(rows), DataFiles()), "");
}

// Old data files and a source whose third line is bad in one way or another.
struct MalformedCase
{
    std::string name;
    std::string source;
    RebuildErrorKind kind;
    int32_t line;
    // Line and field of the fault, counted from 1; the field is 0 when the fault is the line as a
    // whole.
    int32_t field;
};

const std::string kGood1 = buildtest::SourceLine({"東京都", "千代田区", "千代田", "1000001"});
const std::string kGood2 = buildtest::SourceLine({"東京都", "千代田区", "丸の内", "1000005"});
const std::string kGoodTwo = kGood1 + kGood2;

class RebuildRefusesMalformedSource : public Rebuild, public testing::WithParamInterface<MalformedCase>
{
};

TEST_P(RebuildRefusesMalformedSource, NamesTheLineAndKeepsTheOldFiles)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    WriteSource(GetParam().source);
    // The whole folder is snapshotted; after the refusal only the lock file may be new, which
    // WithLockFile adds to the expected side.
    const Snapshot before = testsupport::Snapshot(folder.Path());

    const rebuild::RebuildResult result = Run();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.kind, GetParam().kind);
    EXPECT_EQ(result.error.fileName, "KEN_ALL.CSV");
    EXPECT_EQ(result.error.lineNumber, GetParam().line);
    EXPECT_EQ(result.error.fieldNumber, GetParam().field);
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find("「KEN_ALL.CSV」"), std::string::npos) << message;
    // The line number must appear with a space on each side, just before the word for line.
    EXPECT_NE(message.find(" " + std::to_string(GetParam().line) + " 行目"), std::string::npos) << message;
    EXPECT_NE(message.find("データファイルは元のままです。"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(WithLockFile(before), testsupport::Snapshot(folder.Path())), "");
}

// The six numeric fields after the town, making 15 fields with the nine before them.
const std::string kNumbers = ",0,0,1,0,0,0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, RebuildRefusesMalformedSource,
    testing::Values(MalformedCase{"FourteenFields", kGoodTwo + "1,,1000002,,,,P,C,T,0,0,0,0,0\r\n" + kGood1,
                                  RebuildErrorKind::FieldCount, 3, 0},
                    MalformedCase{"SixteenFields", kGoodTwo + "1,,1000002,,,,P,C,T,0,0,0,0,0,0,0\r\n",
                                  RebuildErrorKind::FieldCount, 3, 0},
                    MalformedCase{"UnterminatedQuote", kGoodTwo + "1,,\"1000002,,,,P,C,T" + kNumbers,
                                  RebuildErrorKind::UnterminatedQuote, 3, 3},
                    MalformedCase{"TextAfterClosingQuote", kGoodTwo + "1,,\"1000002\"x,,,,P,C,T" + kNumbers,
                                  RebuildErrorKind::TextAfterQuote, 3, 3},
                    MalformedCase{"FieldOneNotANumber", kGoodTwo + "x1,,1000002,,,,P,C,T" + kNumbers,
                                  RebuildErrorKind::NotANumber, 3, 1},
                    MalformedCase{"FieldOneBeyond32Bits", kGoodTwo + "2147483648,,1000002,,,,P,C,T" + kNumbers,
                                  RebuildErrorKind::NotANumber, 3, 1},
                    MalformedCase{"FieldTenAFraction", kGoodTwo + "1,,1000002,,,,P,C,T,1.5,0,0,0,0,0\r\n",
                                  RebuildErrorKind::NotANumber, 3, 10},
                    MalformedCase{"FieldTwelveEmpty", kGoodTwo + "1,,1000002,,,,P,C,T,0,0,,0,0,0\r\n",
                                  RebuildErrorKind::NotANumber, 3, 12},
                    MalformedCase{"FieldFifteenBeyond16Bits", kGoodTwo + "1,,1000002,,,,P,C,T,0,0,0,0,0,32768\r\n",
                                  RebuildErrorKind::NotANumber, 3, 15},
                    MalformedCase{"ByteWithoutACharacter", kGoodTwo + "1,,1000002,,,,P,C,\"T\x80\"" + kNumbers,
                                  RebuildErrorKind::InvalidBytes, 3, 9},
                    MalformedCase{"LeadByteWithoutItsSecondByte", kGoodTwo + "1,,1000002,,,,P,C,\"T\x81\"" + kNumbers,
                                  RebuildErrorKind::InvalidBytes, 3, 9},
                    MalformedCase{"PairWithoutACharacter", kGoodTwo + "1,,1000002,,,,P,C,\"T\x85\x40\"" + kNumbers,
                                  RebuildErrorKind::InvalidBytes, 3, 9},
                    MalformedCase{"LeadByteEndingTheFile", kGoodTwo + "1,,1000002,,,,P,C,T,0,0,0,0,0,0\x81",
                                  RebuildErrorKind::InvalidBytes, 3, 15},
                    MalformedCase{"EmptyLine", kGoodTwo + "\r\n" + kGood1, RebuildErrorKind::EmptyLine, 3, 0},
                    MalformedCase{"EmptyLastLine", kGoodTwo + "\r\n", RebuildErrorKind::EmptyLine, 3, 0},
                    MalformedCase{"FirstRowWithoutPrefecture", "1,,1000002,,,,\"\",\"C\",\"T\"" + kNumbers + kGoodTwo,
                                  RebuildErrorKind::FirstRowWithoutName, 1, 7},
                    MalformedCase{"FirstRowWithoutCity", "1,,1000002,,,,\"P\",,\"T\"" + kNumbers + kGoodTwo,
                                  RebuildErrorKind::FirstRowWithoutName, 1, 8}),
    testsupport::CaseName());

struct SourceCase
{
    std::string name;
    // Absent writes no source, Folder puts a directory where KEN_ALL.CSV would be, and Bytes
    // writes `bytes` as the source.
    enum
    {
        Absent,
        Folder,
        Bytes
    } form;
    std::string bytes;
    RebuildErrorKind kind;
};

class RebuildChecksTheSourceFirst : public Rebuild, public testing::WithParamInterface<SourceCase>
{
};

TEST_P(RebuildChecksTheSourceFirst, RefusesBeforeWritingAnything)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    if (GetParam().form == SourceCase::Folder)
        std::filesystem::create_directory(folder.PathOf("KEN_ALL.CSV"));
    if (GetParam().form == SourceCase::Bytes)
        WriteSource(GetParam().bytes);
    // Compared without WithLockFile: these refusals come before the lock file is made, so not even
    // it may appear.
    const Snapshot before = testsupport::Snapshot(folder.Path());

    const rebuild::RebuildResult result = Run();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.kind, GetParam().kind);
    EXPECT_EQ(result.error.lineNumber, 0);
    EXPECT_EQ(eventPasses, 0);
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find("「KEN_ALL.CSV」"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(before, testsupport::Snapshot(folder.Path())), "");
}

// The post office's UTF-8 edition: the same layout, other bytes.
const std::string kUtf8Line =
    "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n";

// Two UTF-8 lines, or one line behind the UTF-8 byte-order mark, are each refused as the UTF-8
// edition with no line named.
INSTANTIATE_TEST_SUITE_P(
    Sources, RebuildChecksTheSourceFirst,
    testing::Values(SourceCase{"Missing", SourceCase::Absent, "", RebuildErrorKind::SourceMissing},
                    SourceCase{"Empty", SourceCase::Bytes, "", RebuildErrorKind::SourceEmpty},
                    SourceCase{"AFolder", SourceCase::Folder, "", RebuildErrorKind::SourceUnreadable},
                    SourceCase{"Utf8Edition", SourceCase::Bytes, kUtf8Line + kUtf8Line, RebuildErrorKind::Utf8Edition},
                    SourceCase{"Utf8EditionWithSignature", SourceCase::Bytes, "\xEF\xBB\xBF" + kUtf8Line,
                               RebuildErrorKind::Utf8Edition}),
    testsupport::CaseName());

TEST_F(Rebuild, NamesTheUtf8Edition)
{
    WriteSource(kUtf8Line);
    // The message must mention both UTF-8 and Shift JIS.
    const std::string message = rebuild::Describe(Run().error);
    EXPECT_NE(message.find("UTF-8 版"), std::string::npos) << message;
    EXPECT_NE(message.find("シフトJIS"), std::string::npos) << message;
}

TEST_F(Rebuild, UnreadableSourceIsRefused)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    WriteSource(kGoodTwo);
    const Snapshot before = DataFiles();
    // On Windows: KEN_ALL.CSV open in another program that shares it with no one, as Excel does.
    testsupport::UnreadableFile unreadable(folder.PathOf("KEN_ALL.CSV"));
    // Where the file cannot be made unreadable, the test is skipped rather than passed without
    // checking anything.
    if (!unreadable.Active())
        GTEST_SKIP() << "the file cannot be made unreadable";

    const rebuild::RebuildResult result = Run();
    EXPECT_EQ(result.error.kind, RebuildErrorKind::SourceUnreadable);
    // The OS error kept in the result must be the one UnreadableFile says this platform gives.
    EXPECT_EQ(result.error.osError, testsupport::UnreadableFile::Error());
    const std::string message = rebuild::Describe(result.error);
    // The message points to another program holding the file.
    EXPECT_NE(message.find("ほかのプログラム"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(before, DataFiles()), "");
}

#ifndef _WIN32
// POSIX alone: a folder's mode bits. Windows' read-only attribute does not stop files being made
// in a folder, and Wine, where the Windows tests run, does not apply access lists.
TEST_F(Rebuild, ReadOnlyProgramFolderKeepsTheOldFiles)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    WriteSource(kGoodTwo);
    const Snapshot before = testsupport::Snapshot(folder.Path());
    ::chmod(folder.Path().c_str(), 0555);
    // Declared outside the block, so the result outlives the PermissionsApply scope it was
    // produced in.
    rebuild::RebuildResult result;
    {
        testsupport::PermissionsApply permissions;
        if (!permissions.Active())
            GTEST_SKIP() << "file permissions cannot be made to apply";
        result = Run();
    }
    ::chmod(folder.Path().c_str(), 0755);
    // The lock file is the first thing the rebuild makes.
    EXPECT_EQ(result.error.kind, RebuildErrorKind::CannotLock);
    EXPECT_EQ(result.error.fileName, "tovane.lock");
    // EACCES on the lock file shows that the folder refused a new file.
    EXPECT_EQ(result.error.osError, EACCES);
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find("「tovane.lock」"), std::string::npos) << message;
    EXPECT_NE(message.find("データファイルは元のままです。"), std::string::npos) << message;
    // Compared without WithLockFile: the lock file could not be made, so the folder is exactly as
    // before.
    EXPECT_EQ(testsupport::SnapshotDifference(before, testsupport::Snapshot(folder.Path())), "");
}

// POSIX alone: a limit of the file size stands in for the full disk (RunWithFileSizeLimit).
TEST_F(Rebuild, DiskFillingUpKeepsTheOldFiles)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    std::vector<Row> rows;
    for (int i = 0; i < 3000; ++i) // more postcode records than one write buffer holds
        rows.push_back({"東京都", "千代田区", "町", std::to_string(1000000 + i)});
    WriteSource(buildtest::SourceText(rows));
    const Snapshot before = testsupport::Snapshot(folder.Path());

    // Under the 64 KiB limit the writes fail; the lambda reports whether the rebuild failed as
    // expected, on ubinno.dat with EFBIG and with the trash never asked.
    const bool failedAsExpected = testsupport::RunWithFileSizeLimit(64 * 1024, [&] {
        RefusingTrash trash;
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, {});
        return !result.ok && result.error.kind == RebuildErrorKind::CannotWrite &&
               result.error.fileName == "ubinno.dat" && result.error.osError == EFBIG && trash.paths.empty();
    });
    EXPECT_TRUE(failedAsExpected) << "the rebuild did not fail on ubinno.dat with EFBIG";
    // Only the lock file may be new after the failed write.
    EXPECT_EQ(testsupport::SnapshotDifference(WithLockFile(before), testsupport::Snapshot(folder.Path())), "");
}

#endif

TEST_F(Rebuild, FailedSwitchPutsTheOldFilesBack)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    WriteSource(kGoodTwo);
    const Snapshot before = testsupport::Snapshot(folder.Path());

    // The first three new files are in place when the fourth turns out to be gone.
    FolderTrash trash;
    // The callback runs once the new files are written, so removing the new ubinind.dat there
    // makes the last replacement fail.
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, [&] {
        platform::RemoveFile(folder.PathOf("ubinind.dat") + std::string(rebuild::kNewFileSuffix));
    });
    EXPECT_EQ(result.error.kind, RebuildErrorKind::CannotReplace);
    EXPECT_EQ(result.error.fileName, "ubinind.dat");
    // ENOENT with an empty detail: the missing new file itself is the cause.
    EXPECT_EQ(result.error.osError, ENOENT);
    EXPECT_EQ(result.error.detail, "");
    EXPECT_NE(rebuild::Describe(result.error).find("データファイルは元のままです。"), std::string::npos);
    // The files already switched are put back, so the folder matches its earlier state plus the
    // lock file, and nothing reached the trash.
    EXPECT_EQ(testsupport::SnapshotDifference(WithLockFile(before), testsupport::Snapshot(folder.Path())), "");
    EXPECT_TRUE(trash.paths.empty());
}

TEST_F(Rebuild, LeftoversOfACutOffRebuildAreCleanedUp)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    for (const auto& name : DataFileNames()) {
        // Leftovers under both suffixes for every data file, as a rebuild cut off partway could
        // leave them.
        testsupport::WriteFile(folder.PathOf(name) + std::string(rebuild::kNewFileSuffix), "half written");
        testsupport::WriteFile(folder.PathOf(name) + std::string(rebuild::kOldFileSuffix), "second name");
    }
    WriteSource(kGoodTwo);

    const rebuild::RebuildResult result = Run();
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    // None of the eight leftovers remains after a successful rebuild.
    EXPECT_EQ(testsupport::ListFolder(folder.Path()),
              "KEN_ALL.CSV city.dat fuken.dat haishi.dat henko.dat tovane.lock ubinind.dat ubinno.dat");
}

TEST_F(Rebuild, FolderUnderADataFileNameStopsTheRebuild)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    std::filesystem::remove(folder.PathOf("city.dat"));
    // city.dat becomes a directory, which the switch cannot replace.
    std::filesystem::create_directory(folder.PathOf("city.dat"));
    WriteSource(kGoodTwo);
    const Snapshot before = testsupport::Snapshot(folder.Path());

    const rebuild::RebuildResult result = Run();
    EXPECT_EQ(result.error.kind, RebuildErrorKind::CannotReplace);
    EXPECT_EQ(result.error.fileName, "city.dat");
    // The folder is as before apart from the lock file, so the other three files were not switched
    // either.
    EXPECT_EQ(testsupport::SnapshotDifference(WithLockFile(before), testsupport::Snapshot(folder.Path())), "");
}

// The index numbers records in six characters: 999,999 rows are the most a source may hold.
TEST_F(Rebuild, RowCapIsReachedExactly)
{
    constexpr int kRows = 999999;
    std::string source;
    // Each line is 34 bytes, so 40 bytes per row, reserved for one row more than kRows, avoids
    // regrowth when the extra line is appended.
    source.reserve(static_cast<std::size_t>(kRows + 1) * 40);
    for (int i = 1; i <= kRows; ++i)
        source += "1,,\"" + std::to_string(1000000 + i % 5000) + "\",,,,P,C,,0,0,0,0,0,0\r\n";
    WriteSource(source);
    const rebuild::RebuildResult result = Run();
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    EXPECT_EQ(result.counts.postcodeCount, kRows);
    EXPECT_EQ(result.counts.indexCount, kRows);
    const std::string index = testsupport::ReadFile(folder.PathOf("ubinind.dat"));
    bool lastNamed = false;
    // Walks the index record by record, ignoring any trailing part shorter than a record.
    for (std::size_t at = 0; at + store::kIndexRecordSize <= index.size(); at += store::kIndexRecordSize) {
        store::IndexRecord r;
        store::Decode(index.data() + at, r);
        // Looks for the entry that points at record 999999 and carries that record's postcode.
        lastNamed = lastNamed || (r.postcodeRecord == kRows && store::Text(r.code) == "1004999");
    }
    EXPECT_TRUE(lastNamed) << "record 999999 comes back from its index entry unchanged";

    // One more line makes 1,000,000 rows, one past the cap.
    source += "1,,\"1000000\",,,,P,C,,0,0,0,0,0,0\r\n";
    WriteSource(source);
    // Taken after the first rebuild, so its lock file is already part of the snapshot.
    const Snapshot withLongerSource = testsupport::Snapshot(folder.Path());
    const rebuild::RebuildResult refused = Run();
    EXPECT_EQ(refused.error.kind, RebuildErrorKind::TooManyRows);
    // The refusal names the first line past the cap.
    EXPECT_EQ(refused.error.lineNumber, kRows + 1);
    EXPECT_EQ(testsupport::SnapshotDifference(withLongerSource, testsupport::Snapshot(folder.Path())), "");
}

// Two rebuilds of one folder at once (two windows, a script beside a window) would write the
// same new files: the second waits for the first, and the folder ends with one whole set.
TEST(RebuildsAtOnce, EndWithOneWholeSet)
{
    testsupport::TempFolder folder;
    testsupport::TempFolder sources;
    std::vector<std::vector<Row>> sets(2);
    for (int i = 0; i < 3000; ++i) { // enough that each rebuild takes a while
        // Set 0 lies in one prefecture with 60 cities of 50 rows each (i / 50 runs 0 to 59); set 1
        // lies in another with 43 cities of up to 70 rows (i / 70 runs 0 to 42).
        sets[0].push_back(
            {"沖縄県", "市" + std::to_string(i / 50), "町" + std::to_string(i), std::to_string(9000000 + i)});
        sets[1].push_back(
            {"北海道", "区" + std::to_string(i / 70), "丁目" + std::to_string(i), std::to_string(1000000 + i)});
    }
    std::vector<Snapshot> expected;
    // Each set gets its own source file and, from WriteDataSet in a folder of its own, the
    // snapshot that a rebuild of it alone must produce.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        testsupport::WriteFile(sources.PathOf(std::to_string(i) + ".csv"), buildtest::SourceText(sets[i]));
        testsupport::TempFolder alone;
        testsupport::WriteDataSet(alone.Path(), sets[i]);
        expected.push_back(testsupport::Snapshot(alone.Path()));
    }
    const store::DataFolder data(folder.Path());
    for (int round = 0; round < 10; ++round) {
        rebuild::RebuildResult results[2];
        auto run = [&](std::size_t which) {
            testsupport::FakeTrash trash;
            // The trash refuses, so each rebuild replaces the old files in place instead of moving
            // them out.
            trash.refuse = true;
            rebuild::RebuildOptions options;
            options.sourcePath = sources.PathOf(std::to_string(which) + ".csv");
            results[which] = rebuild::RebuildDataFiles(data, trash, {}, options);
        };
        // One rebuild runs on a new thread and the other on this one, started together; ten rounds
        // give them many chances to overlap.
        std::thread first(run, 0);
        run(1);
        first.join();
        // Both must succeed: the second rebuild waits for the first instead of being refused.
        ASSERT_TRUE(results[0].ok) << rebuild::Describe(results[0].error);
        ASSERT_TRUE(results[1].ok) << rebuild::Describe(results[1].error);
        Snapshot files = testsupport::Snapshot(folder.Path());
        // The lock file must still be there, once, and is then left out of the comparison.
        ASSERT_EQ(files.erase("tovane.lock"), 1u);
        // The history and the changes tell of the rebuilds before; the set is one of the two.
        ASSERT_EQ(files.erase("haishi.dat") + files.erase("henko.dat"), 2u);
        ASSERT_TRUE(files == expected[0] || files == expected[1])
            << "round " << round << ": " << testsupport::ListFolder(folder.Path()) << "\n"
            << testsupport::SnapshotDifference(expected[0], files);
    }
}

} // namespace
