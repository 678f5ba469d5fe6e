/*
 * Tests RecordFile, which reads and writes fixed-size records by number starting at 1, and the
 * faults it reports. Any number or range outside the file is Damaged. An absent file opened
 * through DataFiles is Missing and is not created. Opening a read-only file for writing is
 * CannotOpen. A write may append one record but not leave a gap.
 */
#include "store/record_file.h"

#include "store/data_files.h"
#include "support/fixtures.h"
#include "support/permissions.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace testsupport;

TEST(RecordFileTest, ReadsRecordsByNumberAndRefusesOthers)
{
    TempFolder folder;
    WriteRecords(folder.PathOf("city.dat"), std::vector{City("甲", 1, 2), City("乙", 3, 3)});
    store::RecordFile file;
    ASSERT_FALSE(file.Open(folder.PathOf("city.dat"), "city.dat", store::kCityRecordSize, store::Access::ReadOnly));
    EXPECT_EQ(file.RecordCount(), 2);
    store::CityRecord r;
    ASSERT_FALSE(file.Read(2, r));
    EXPECT_EQ(store::Text(r.name), Sjis("乙"));
    // 0, a negative and numbers past the count are all refused, and each fault names the file.
    for (int32_t n : {0, -1, 3, INT32_MAX}) {
        const store::Fault fault = file.Read(n, r);
        EXPECT_EQ(fault.kind, store::FaultKind::Damaged) << n;
        EXPECT_EQ(fault.fileName, "city.dat");
    }
    char buffer[38 * 2];
    // Two records starting at record 2 would need a third, so the range is refused.
    EXPECT_EQ(file.ReadRange(2, 2, buffer).kind, store::FaultKind::Damaged);
}

TEST(RecordFileTest, MissingFileIsAFaultAndIsNotCreated)
{
    TempFolder folder;
    store::DataFiles files{store::DataFolder(folder.Path())};
    const store::Fault fault = files.OpenDataFile(store::PostcodeFile);
    EXPECT_EQ(fault.kind, store::FaultKind::Missing);
    EXPECT_EQ(fault.fileName, "ubinno.dat");
    EXPECT_EQ(ListFolder(folder.Path()), "");
}

TEST(RecordFileTest, ModeOutsideTheTableOpensNothing)
{
    TempFolder folder;
    store::DataFiles files{store::DataFolder(folder.Path())};
    // 7 is outside the table of modes: no fault comes back and the prefecture file stays closed.
    EXPECT_FALSE(files.OpenDataFile(7));
    EXPECT_FALSE(files.File(store::DataFile::Prefecture).IsOpen());
}

TEST(RecordFileTest, FileThatShrankAfterOpeningIsDamagedNotReadPast)
{
    TempFolder folder;
    WriteRecords(folder.PathOf("city.dat"), std::vector{City("甲", 1, 2), City("乙", 3, 3)});
    store::RecordFile file;
    ASSERT_FALSE(file.Open(folder.PathOf("city.dat"), "city.dat", store::kCityRecordSize, store::Access::ReadOnly));
    // Cutting the file to 40 bytes after opening leaves record 2 incomplete, and the read reports
    // Damaged instead of returning part of it.
    ASSERT_TRUE(testsupport::ResizeFile(folder.PathOf("city.dat"), 40));
    store::CityRecord r;
    EXPECT_EQ(file.Read(2, r).kind, store::FaultKind::Damaged);
}

TEST(RecordFileTest, WriteBackOnAReadOnlyFileIsReported)
{
    TempFolder folder;
#ifndef _WIN32
    PermissionsApply permissions;
    if (!permissions.Active())
        GTEST_SKIP() << "cannot make permissions apply here";
#endif
    WriteRecords(folder.PathOf("fuken.dat"), std::vector{Settings(0, 0)});
    ASSERT_TRUE(testsupport::MakeReadOnly(folder.PathOf("fuken.dat")));
    // Under root or Wine a read-only file may still be writable, which would let Open succeed, so
    // the test is skipped there.
    if (!testsupport::ReadOnlyApplies(folder.PathOf("fuken.dat")))
        GTEST_SKIP() << "a read-only file can be written here (root, under Wine)";
    store::RecordFile file;
    const store::Fault fault =
        file.Open(folder.PathOf("fuken.dat"), "fuken.dat", store::kPrefectureRecordSize, store::Access::ReadWrite);
    EXPECT_EQ(fault.kind, store::FaultKind::CannotOpen);
    EXPECT_NE(store::Describe(fault).find("fuken.dat"), std::string::npos);
}

TEST(RecordFileTest, WritePastTheEndLengthensByOneRecordOnly)
{
    TempFolder folder;
    WriteRecords(folder.PathOf("fuken.dat"), std::vector{Settings(0, 0)});
    store::RecordFile file;
    ASSERT_FALSE(
        file.Open(folder.PathOf("fuken.dat"), "fuken.dat", store::kPrefectureRecordSize, store::Access::ReadWrite));
    // Writing record 2 into a one-record file appends it; record 4 would leave record 3 unwritten
    // and is refused, so the file ends at 36 bytes, two records of 18.
    EXPECT_FALSE(file.Write(2, Settings(5, 6)));
    EXPECT_EQ(file.RecordCount(), 2);
    EXPECT_EQ(file.Write(4, Settings(5, 6)).kind, store::FaultKind::Damaged);
    file.Close();
    EXPECT_EQ(ReadFile(folder.PathOf("fuken.dat")).size(), 36u);
}

} // namespace
