/*
 * Tests how a data folder pins its file set. A pinned DataFolder keeps reading the files it had
 * when Pin ran, even after a rebuild renames new files over them, while an unpinned one sees the
 * new files each time it opens them. Identity tells the two sets apart. Pinning an empty folder
 * reports missing files without creating any, and Pin waits while another holder keeps the folder
 * lock exclusive.
 */
#include "store/data_files.h"
#include "store/folder_lock.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace testsupport;

// Opens the city file through a fresh DataFiles and returns record 1; a returned Fault reads as
// true, so EXPECT_FALSE checks that both the open and the read succeeded.
store::CityRecord FirstCity(const store::DataFolder& folder)
{
    store::DataFiles files(folder);
    store::CityRecord city;
    EXPECT_FALSE(files.OpenDataFile(store::CityFile));
    EXPECT_FALSE(files.File(store::DataFile::City).Read(1, city));
    return city;
}

// A rebuild elsewhere renames new files over the old ones: a pinned folder keeps reading the
// set it pinned, and its identity tells the two sets apart.
TEST(DataSetTest, PinnedFolderReadsTheSetItPinned)
{
    TempFolder folder;
    WriteDataSet(folder.Path(), SmallCountry());
    const store::DataFolder data(folder.Path());
    const store::DataFolder pinned = data.Pin();
    const store::SetIdentity before = pinned.Identity();
    EXPECT_EQ(before, data.Identity());

    // The replacement holds one city, so the counts 6 and 1 below tell the old set from the new.
    WriteRecords(folder.PathOf("city.dat.new"), std::vector{City("新市", 1, 1)});
    ASSERT_TRUE(PutInPlace(folder.PathOf("city.dat.new"), folder.PathOf("city.dat")));

    EXPECT_EQ(store::Text(FirstCity(pinned).name), Sjis("札幌市中央区"));
    EXPECT_EQ(store::CountDataFiles(pinned).cityCount, 6);
    EXPECT_EQ(store::Text(FirstCity(data).name), Sjis("新市"));
    EXPECT_EQ(store::CountDataFiles(data).cityCount, 1);
    EXPECT_EQ(pinned.Identity(), before);
    EXPECT_NE(data.Identity(), before);
    EXPECT_NE(data.Pin().Identity(), before);
}

TEST(DataSetTest, PinnedFolderReportsMissingFilesAndCreatesNothing)
{
    TempFolder folder;
    // Nothing is written, so every data file is missing when Pin runs.
    const store::DataFolder pinned = store::DataFolder(folder.Path()).Pin();
    store::DataFiles files(pinned);
    EXPECT_EQ(files.OpenDataFile(store::IndexFile).kind, store::FaultKind::Missing);
    EXPECT_FALSE(pinned.Identity()[0].present);
    EXPECT_EQ(ListFolder(folder.Path()), "");
}

// A reader does not open the files while the rebuild holds the lock for its renames.
TEST(DataSetTest, PinWaitsForTheExclusiveLock)
{
    TempFolder folder;
    WriteDataSet(folder.Path(), SmallCountry());
    store::FolderLock exclusive(folder.Path(), store::FolderLock::Mode::Exclusive);
    ASSERT_TRUE(exclusive.Held());
    std::atomic<bool> pinned{false};
    std::thread reader([&] {
        const store::DataFolder data = store::DataFolder(folder.Path()).Pin();
        pinned = true;
    });
    // The pause gives the reader time to reach Pin, where it stays blocked while the lock is
    // exclusive; join returns only after Release lets it through.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(pinned);
    exclusive.Release();
    reader.join();
    EXPECT_TRUE(pinned);
}

} // namespace
