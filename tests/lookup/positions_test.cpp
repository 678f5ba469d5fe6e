/*
 * Each case writes a small data set, counts it and records fuken.dat's identity at start-up. It
 * then alters the file as the case says and asks StorePositions to write the values 2 and -1. The
 * write is expected only when the file is still the one counted at start-up. Otherwise the file's
 * bytes must stay exactly as they were after the change.
 */
#include "lookup/positions.h"

#include "support/fixtures.h"
#include "support/gtest_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using namespace testsupport;

// One change to fuken.dat between start-up and the store, and the outcome it must produce.
struct StoreCase
{
    std::string name;
    std::function<void(const TempFolder&)> change; // what happens to fuken.dat after start-up
    lookup::StoreOutcome outcome;
};

class StorePositionsTest : public testing::TestWithParam<StoreCase>
{
};

// The positions go into the closing record of the fuken.dat counted at start-up, or nowhere.
TEST_P(StorePositionsTest, WritesOnlyTheClosingRecordOfTheStartUpFile)
{
    TempFolder folder;
    WriteDataSet(folder.Path(), SmallCountry(), 1, 0);
    const store::DataFolder data(folder.Path());
    const store::Counts counts = store::CountDataFiles(data);
    // Taken before the change, so a replaced file is later compared against this first identity.
    const store::FileIdentity startUp = data.Identity()[0];
    GetParam().change(folder);
    // Read after the change, so a case that alters the file compares against its own altered
    // bytes.
    const std::string before = ReadFile(folder.PathOf("fuken.dat"));

    const lookup::StoreResult result = lookup::StorePositions(data, counts, startUp, 2, -1);
    EXPECT_EQ(result.outcome, GetParam().outcome) << store::Describe(result.fault);
    const std::string after = ReadFile(folder.PathOf("fuken.dat"));
    if (GetParam().outcome != lookup::StoreOutcome::Stored) {
        EXPECT_EQ(FirstDifference(before, after), "");
        return;
    }
    std::string expected = before;
    // The expected file is the earlier bytes with the two values written as 32-bit integers at
    // these two offsets, and nothing else changed.
    store::PutInt32(expected.data() + 3 * 18 + 10, 2);
    store::PutInt32(expected.data() + 3 * 18 + 14, -1);
    EXPECT_EQ(FirstDifference(expected, after), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePositionsTest,
    testing::Values(StoreCase{"Unchanged", [](const TempFolder&) {}, lookup::StoreOutcome::Stored},
                    StoreCase{"AnotherFileOfTheSameSize",
                              [](const TempFolder& folder) {
                                  // A rebuild elsewhere: the same size and closing record, another file.
                                  WriteFile(folder.PathOf("fuken.new"), ReadFile(folder.PathOf("fuken.dat")));
                                  // Identical bytes are put in place of the original, so size and
                                  // content match but the file is another one, and the store must
                                  // not write.
                                  PutInPlace(folder.PathOf("fuken.new"), folder.PathOf("fuken.dat"));
                              },
                              lookup::StoreOutcome::NotStored},
                    StoreCase{"OneRecordMore",
                              [](const TempFolder& folder) {
                                  // One extra record changes the size counted at start-up.
                                  WriteFile(folder.PathOf("fuken.dat"),
                                            ReadFile(folder.PathOf("fuken.dat")) + Bytes(std::vector{Settings(0, 0)}));
                              },
                              lookup::StoreOutcome::NotStored},
                    StoreCase{"ClosingNameLost",
                              [](const TempFolder& folder) {
                                  auto records = ReadRecords<store::PrefectureRecord>(folder.PathOf("fuken.dat"));
                                  // The last record is overwritten with a prefecture record; the
                                  // store reports Failed rather than NotStored and still writes
                                  // nothing.
                                  records.back() = Prefecture("沖縄県", 7, 7);
                                  WriteRecords(folder.PathOf("fuken.dat"), records);
                              },
                              lookup::StoreOutcome::Failed}),
    CaseName());

} // namespace
