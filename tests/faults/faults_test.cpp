#include "platform/files.h"
#include "rebuild/rebuild.h"
#include "rebuild/source_text.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using rebuild::RebuildErrorKind;
using testsupport::Row;

using Snapshot = testsupport::FolderSnapshot;

// Rows enough that the source is longer than the reader takes in at once.
std::vector<Row> ManyRows(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({i < count / 2 ? "東京都" : "大阪府", "区" + std::to_string(i / 100), "町" + std::to_string(i),
                        std::to_string(1000000 + i)});
    return rows;
}

// Line (from 1) that holds byte `offset` of the text.
int32_t LineAt(const std::string& text, std::size_t offset)
{
    return static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) + 1;
}

// What happens to KEN_ALL.CSV after the rebuild has checked it and before it reads the rows.
struct SourceChange
{
    std::string name;
    enum
    {
        Deleted,
        ReplacedByAnother,
        TruncatedInALine,
        TruncatedToNothing,
    } change;
    bool builds; // true: the rows of the file as checked; false: refused, old files kept
};

void PrintTo(const SourceChange& change, std::ostream* out)
{
    *out << change.name;
}

class SourceChangedAfterItsChecks : public testing::TestWithParam<SourceChange>
{
protected:
    testsupport::TempFolder folder;
    store::DataFolder data{folder.Path()};
};

TEST_P(SourceChangedAfterItsChecks, BuildsWhatWasCheckedOrKeepsTheOldFiles)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    const std::vector<Row> rows = ManyRows(28000);
    const std::string source = buildtest::SourceText(rows);
    ASSERT_GT(source.size(), std::size_t{2} << 20);
    const std::string sourcePath = folder.PathOf("KEN_ALL.CSV");
    testsupport::WriteFile(sourcePath, source);
    const Snapshot before = testsupport::Snapshot(folder.Path());
    // Cut a few bytes before a line ending, well past the start the reader has checked.
    const std::size_t cut = source.rfind('\n', source.size() * 3 / 4) - 5;

    testsupport::FakeTrash trash;
    trash.refuse = true;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, [&] {
        switch (GetParam().change) {
        case SourceChange::Deleted:
            std::remove(sourcePath.c_str());
            break;
        case SourceChange::ReplacedByAnother:
            testsupport::WriteFile(sourcePath + ".tmp", buildtest::SourceText({testsupport::SmallCountry()[0]}));
            // Windows refuses to replace a name whose file the rebuild holds open: it then
            // reads that file all the same.
            platform::RenameFile(sourcePath + ".tmp", sourcePath);
            break;
        case SourceChange::TruncatedInALine:
            ASSERT_TRUE(testsupport::ResizeFile(sourcePath, static_cast<int64_t>(cut)));
            break;
        case SourceChange::TruncatedToNothing:
            ASSERT_TRUE(testsupport::ResizeFile(sourcePath, 0));
            break;
        }
    });

    Snapshot after = testsupport::Snapshot(folder.Path());
    if (GetParam().builds) {
        // The rebuild reads the file it opened and checked, whatever now stands under its name.
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
        EXPECT_EQ(result.counts.postcodeCount, 28000);
        testsupport::TempFolder expected;
        testsupport::WriteDataSet(expected.Path(), rows);
        for (const auto& [name, bytes] : testsupport::Snapshot(expected.Path()))
            EXPECT_EQ(testsupport::FirstDifference(bytes, after[name]), "") << name;
        return;
    }
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.error.fileName, "KEN_ALL.CSV");
    EXPECT_GT(result.error.lineNumber, 0) << rebuild::Describe(result.error);
    if (GetParam().change == SourceChange::TruncatedInALine) {
        EXPECT_EQ(result.error.lineNumber, LineAt(source, cut)) << rebuild::Describe(result.error);
    }
    EXPECT_NE(rebuild::Describe(result.error).find("データファイルは元のままです。"), std::string::npos);
    // The old files as they were and nothing left behind; only the source is shorter.
    after.erase("KEN_ALL.CSV");
    Snapshot expected = testsupport::WithLockFile(before);
    expected.erase("KEN_ALL.CSV");
    EXPECT_EQ(testsupport::SnapshotDifference(expected, after), "");
    EXPECT_TRUE(trash.trashed.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, SourceChangedAfterItsChecks,
                         testing::Values(SourceChange{"Deleted", SourceChange::Deleted, true},
                                         SourceChange{"ReplacedByAnother", SourceChange::ReplacedByAnother, true},
                                         SourceChange{"TruncatedInALine", SourceChange::TruncatedInALine, false},
                                         SourceChange{"TruncatedToNothing", SourceChange::TruncatedToNothing, false}),
                         testsupport::CaseName());

#ifndef _WIN32
// The disk fills up while the buffered rest of the new files is written out at the end, after
// every row was taken: the file size limit stands in for the full disk (writes fail with EFBIG).
// POSIX alone: Windows has no limit of a process's file sizes.
TEST(DiskFull, AtTheLastWriteKeepsTheOldFiles)
{
    testsupport::TempFolder folder;
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    // 130 bytes a record: less than one write buffer, more than the limit.
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(ManyRows(1000)));
    const Snapshot before = testsupport::Snapshot(folder.Path());

    const bool failedAsExpected = testsupport::RunWithFileSizeLimit(64 * 1024, [&] {
        testsupport::FakeTrash trash;
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {});
        return !result.ok && result.error.kind == RebuildErrorKind::CannotWrite &&
               result.error.fileName == "ubinno.dat" && result.error.osError == EFBIG && trash.trashed.empty();
    });
    EXPECT_TRUE(failedAsExpected) << "the rebuild did not stop at ubinno.dat with EFBIG";
    EXPECT_EQ(testsupport::SnapshotDifference(testsupport::WithLockFile(before), testsupport::Snapshot(folder.Path())),
              "");
}

#endif

// A file of another program under the source's name, without a line feed in a gigabyte (here
// a sparse file of NUL bytes, each a valid character): refused once no row can be that long,
// instead of being taken into memory whole.
TEST(SourceWithoutLineFeeds, IsRefusedWithoutReadingItAll)
{
    testsupport::TempFolder folder;
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), "");
    ASSERT_TRUE(testsupport::ResizeFile(folder.PathOf("KEN_ALL.CSV"), int64_t{1} << 30));
    const Snapshot before = testsupport::Snapshot(folder.Path(), "KEN_ALL.CSV");

    testsupport::FakeTrash trash;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {});
    EXPECT_EQ(result.error.kind, RebuildErrorKind::LineTooLong);
    EXPECT_EQ(result.error.lineNumber, 1);
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find("「KEN_ALL.CSV」の 1 行目が長すぎます"), std::string::npos) << message;
    EXPECT_NE(message.find("データファイルは元のままです。"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(testsupport::WithLockFile(before),
                                              testsupport::Snapshot(folder.Path(), "KEN_ALL.CSV")),
              "");
}

#ifndef _WIN32
// A link left under a new file's name (by accident or by another user) never redirects the
// rebuild's writes out of the program folder. POSIX alone: Windows makes links for
// administrators only, and follows them (see platform/files.h).
TEST(LinkUnderANewFileName, NeverRedirectsTheWrite)
{
    testsupport::TempFolder folder;
    testsupport::TempFolder elsewhere;
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(testsupport::SmallCountry()));
    const std::string victim = elsewhere.PathOf("important.txt");
    testsupport::WriteFile(victim, "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), (folder.PathOf("ubinno.dat") + std::string(rebuild::kNewFileSuffix)).c_str()),
              0);
    const Snapshot before = testsupport::Snapshot(folder.Path());

    testsupport::FakeTrash trash;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {});
    EXPECT_EQ(testsupport::ReadFile(victim), "keep me");
    EXPECT_EQ(testsupport::ListFolder(elsewhere.Path()), "important.txt");
    if (!result.ok) {
        EXPECT_EQ(result.error.kind, RebuildErrorKind::CannotWrite) << rebuild::Describe(result.error);
        EXPECT_EQ(result.error.fileName, "ubinno.dat");
        EXPECT_EQ(
            testsupport::SnapshotDifference(testsupport::WithLockFile(before), testsupport::Snapshot(folder.Path())),
            "");
    }
}

#endif

} // namespace
