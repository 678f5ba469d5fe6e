/*
 * Tests rebuild::BuildDataOnFirstStart with a shared folder for shipped files and a data folder,
 * each a fresh TempFolder. A table of cases sets up the shipped zip and the data folder's state,
 * makes one call, and checks whether the build ran and what it left. Further tests cover the
 * offices' zip with the retired codes, and two calls at once. Folders turns the installed flag
 * into a folder layout, and Ship writes the good zip.
 */
#include "rebuild/first_start.h"

#include "rebuild/source_text.h"
#include "store/office_records.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/zip_files.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace testsupport;

// The state of the data folder before the call.
enum class Before
{
    Nothing,
    EmptyFiles, // as a program that created the files it opened leaves them
    DataSet,
};

struct FirstStartCase
{
    const char* name;
    bool installed;
    const char* shippedZip; // "good", "damaged" or "" for none
    Before before;
    // Expected outcome.ran, and, when it ran, the expected result.ok.
    bool ran;
    bool ok;
};

class FirstStartTest : public testing::TestWithParam<FirstStartCase>
{
protected:
    // An installed program reads shipped files from the shared folder. Any other program has its
    // shared folder set to the data folder, so a zip written by Ship is not where it looks.
    store::ProgramFolders Folders(bool installed) const
    {
        store::ProgramFolders folders;
        folders.layout = installed ? store::FolderLayout::PerUser : store::FolderLayout::Portable;
        folders.installed = installed;
        folders.dataFolder = data.Path();
        folders.sharedFolder = installed ? shared.Path() : data.Path();
        return folders;
    }
    void Ship() const
    {
        // A zip holding KEN_ALL.CSV made from SmallCountry's rows.
        const std::vector<Row> country = SmallCountry();
        WriteFile(shared.PathOf("ken_all.zip"), ZipBytes({{"KEN_ALL.CSV", buildtest::SourceText(country)}}));
    }

    TempFolder shared;
    TempFolder data;
    FakeTrash trash;
};

TEST_P(FirstStartTest, BuildsOnlyAnInstalledProgramsEmptyDataFolder)
{
    const FirstStartCase& row = GetParam();
    if (std::string(row.shippedZip) == "good")
        Ship();
    else if (std::string(row.shippedZip) == "damaged")
        WriteFile(shared.PathOf("ken_all.zip"), "PK\x03\x04 not a zip");
    if (row.before == Before::EmptyFiles)
        for (const store::DataFile file : store::kAllDataFiles)
            WriteFile(data.PathOf(store::FileName(file)), "");
    if (row.before == Before::DataSet)
        WriteDataSet(data.Path(), {{"北海道", "札幌市中央区", "旭ケ丘", "0640941"}}, 0, 0);
    // Taken so that a case which does not run can be checked to leave the folder exactly as it
    // was.
    const FolderSnapshot before = Snapshot(data.Path());

    const rebuild::FirstStartResult outcome = rebuild::BuildDataOnFirstStart(Folders(row.installed), trash);

    EXPECT_EQ(outcome.ran, row.ran);
    const store::Counts counts = store::CountDataFiles(store::DataFolder(data.Path()));
    if (row.ran && row.ok) {
        EXPECT_TRUE(outcome.result.ok) << rebuild::Describe(outcome.result.error);
        EXPECT_EQ(counts.prefectureCount, 4); // three prefectures and the closing record
        // One index entry for each row of the shipped source.
        EXPECT_EQ(counts.indexCount, static_cast<int32_t>(SmallCountry().size()));
    } else if (row.ran) {
        EXPECT_FALSE(outcome.result.ok);
        EXPECT_EQ(outcome.result.error.fileName, shared.PathOf("ken_all.zip")); // the file the user can look at
        // A failed build leaves none of the data files behind.
        for (const store::DataFile file : store::kAllDataFiles)
            EXPECT_FALSE(FileExists(data.PathOf(store::FileName(file))));
    } else {
        EXPECT_EQ(SnapshotDifference(before, Snapshot(data.Path())), "");
    }
}

// Only an installed program with a good zip builds, and only when its data folder is empty or
// holds only empty files. Existing data, no zip, or a non-installed layout give ran false. A
// damaged zip runs and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstStartTest,
    testing::Values(FirstStartCase{"InstalledEmptyFolder", true, "good", Before::Nothing, true, true},
                    FirstStartCase{"InstalledEmptyDataFiles", true, "good", Before::EmptyFiles, true, true},
                    FirstStartCase{"InstalledWithData", true, "good", Before::DataSet, false, false},
                    FirstStartCase{"InstalledWithoutShippedZip", true, "", Before::Nothing, false, false},
                    FirstStartCase{"InstalledDamagedZip", true, "damaged", Before::Nothing, true, false},
                    FirstStartCase{"BuildTreeOrPortable", false, "good", Before::Nothing, false, false}),
    CaseName{});

// The package ships the offices' zip and the codes retired before its edition: a user's first
// build reads both and starts its history from the shipped one.
TEST_F(FirstStartTest, BuildsTheOfficesAndStartsTheHistory)
{
    Ship();
    WriteFile(shared.PathOf("jigyosyo.zip"),
              ZipBytes({{"JIGYOSYO.CSV",
                         buildtest::OfficeText({{"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"}})}}));
    store::RetiredRecord retired;
    store::SetText(retired.code, "1000004");
    store::SetText(retired.retiredOn, "2023-08-24");
    // The code's last office record before it was retired.
    retired.last = store::AsOfficeRecord(Postcode("1000004", "東京都", "千代田区", "大手町"));
    WriteRecords(shared.PathOf("haishi.dat"), std::vector{retired});

    const rebuild::FirstStartResult outcome = rebuild::BuildDataOnFirstStart(Folders(true), trash);
    ASSERT_TRUE(outcome.ran);
    ASSERT_TRUE(outcome.result.ok) << rebuild::Describe(outcome.result.error);
    const store::ExtraCounts counts = store::CountExtraDataFiles(store::DataFolder(data.Path()));
    EXPECT_EQ(counts.officeCount, 1);
    EXPECT_EQ(counts.officeIndexCount, 1);
    // The shipped history is copied as it is into the data folder, and the shipped file stays in
    // place.
    EXPECT_EQ(ReadFile(data.PathOf("haishi.dat")), ReadFile(shared.PathOf("haishi.dat")));
    // The history starts from the shipped file, so the first build records no changes.
    EXPECT_EQ(counts.changeCount, 0);
    EXPECT_TRUE(FileExists(shared.PathOf("haishi.dat")));
}

// Two programs started together: one builds, the other waits and finds the data, so no copy of
// the first build goes to the trash.
TEST_F(FirstStartTest, TwoStartsBuildOnce)
{
    Ship();
    FakeTrash otherTrash;
    rebuild::FirstStartResult first;
    rebuild::FirstStartResult second;
    // Both calls run at once on the same folders, each with its own FakeTrash, so a trashing by
    // either one shows up separately.
    std::thread other([&] { second = rebuild::BuildDataOnFirstStart(Folders(true), otherTrash); });
    first = rebuild::BuildDataOnFirstStart(Folders(true), trash);
    other.join();

    // Exactly one of the two calls built.
    EXPECT_NE(first.ran, second.ran);
    EXPECT_TRUE(first.ran ? first.result.ok : second.result.ok);
    // Neither moved anything to the trash, so the waiting call did not rebuild over the first
    // one's files.
    EXPECT_TRUE(trash.trashed.empty());
    EXPECT_TRUE(otherTrash.trashed.empty());
    EXPECT_EQ(store::CountDataFiles(store::DataFolder(data.Path())).prefectureCount, 4);
}

} // namespace
