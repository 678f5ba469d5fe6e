/*
 * Tests where the rebuild takes its rows from and how it reads them: a zip in the data folder read
 * in place, the folder's KEN_ALL.CSV, or a path given in RebuildOptions, plus the ReadAhead
 * wrapper over any ByteSource. Each parameterised suite writes an old data set into a temporary
 * folder, puts a source beside it, runs RebuildDataFiles with a FakeTrash, and compares the four
 * data files with those WriteDataSet lays out for the same rows. Refusals are checked three ways:
 * by error kind and the file and entry names the error carries, by the text Describe gives, and by
 * a snapshot showing the folder unchanged apart from the lock file.
 */
#include "rebuild/byte_source.h"
#include "rebuild/rebuild.h"
#include "rebuild/zip_source.h"
#include "source_text.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using rebuild::RebuildErrorKind;
using testsupport::Row;
using testsupport::ZipEntry;

// Three rows in two prefectures; kSource is their source text, which most zip cases below pack as
// their entry.
const std::vector<Row> kRows = {{"東京都", "千代田区", "千代田", "1000001"},
                                {"東京都", "千代田区", "丸の内", "1000005"},
                                {"大阪府", "大阪市北区", "梅田", "5300001"}};
const std::string kSource = buildtest::SourceText(kRows);

// The four data files of a folder.
testsupport::FolderSnapshot DataFiles(const std::string& folder)
{
    // Reads only the four data files, so the lock file and any other file in the folder stay out
    // of a comparison.
    testsupport::FolderSnapshot files;
    for (const char* name : {"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"})
        files[name] = testsupport::ReadFile(folder + name);
    return files;
}

// The four data files WriteDataSet makes for `rows` in a temporary folder of their own, which a
// successful rebuild's files must match.
testsupport::FolderSnapshot Expected(const std::vector<Row>& rows)
{
    testsupport::TempFolder other;
    testsupport::WriteDataSet(other.Path(), rows);
    return DataFiles(other.Path());
}

// Modification times of the four data files that differ from `expected` (nanoseconds since
// 1970), as "name time"; empty when all four carry it.
std::string OtherDates(const std::string& folder, int64_t expected)
{
    std::string other;
    for (const char* name : {"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"}) {
        const int64_t modified = testsupport::ModifiedNs(folder + name);
        // Each file whose time differs adds its name, its time and a trailing space, so one wrong
        // file reads as "city.dat 123 ".
        if (modified != expected)
            other += std::string(name) + " " + std::to_string(modified) + " ";
    }
    return other;
}

void WriteDated(const std::string& path, const std::string& bytes, int64_t ns)
{
    // A failing ASSERT_TRUE here returns only from this helper; the calling test carries on.
    ASSERT_TRUE(testsupport::WriteDatedFile(path, bytes, ns)) << path;
}

std::string Zip(const std::string& entryName, const std::string& bytes)
{
    // A zip of one entry with the other ZipEntry fields left at their defaults.
    return testsupport::ZipBytes({ZipEntry{entryName, bytes}});
}

// The nationwide zip's form with one field of its single entry changed in both of its
// headers, as damage or a forged zip would have it.
std::string WithField(std::size_t localOffset, std::size_t centralOffset,
                      const std::function<uint32_t(uint32_t)>& change)
{
    // With a single entry its local header starts the zip, so `localOffset` serves as an absolute
    // offset, while the central field lies `centralOffset` past the record CentralRecord finds.
    std::string zip = Zip("KEN_ALL.CSV", kSource);
    const std::size_t central = testsupport::CentralRecord(zip);
    // Both headers get the same changed value, so they still agree and only the entry's data can
    // contradict the field.
    testsupport::Put32(zip, localOffset, change(testsupport::Get32(zip, localOffset)));
    testsupport::Put32(zip, central + centralOffset, change(testsupport::Get32(zip, central + centralOffset)));
    return zip;
}

// Rows enough that the zip is unpacked on a thread of its own.
std::string ManyRows()
{
    std::string rows;
    // Appends whole copies of kSource until the text reaches (3 << 20) / 2 = 1,572,864 bytes, so
    // it ends on a line end and stays well-formed.
    while (rows.size() < (std::size_t{3} << 20) / 2)
        rows += kSource;
    return rows;
}

std::string WithStatedSize(const std::function<uint32_t(uint32_t)>& change)
{
    // Changes the stated size in both headers alike.
    return WithField(testsupport::kLocalSize, testsupport::kCentralSize, change);
}

// One zip placed as ken_all.zip and the outcome expected of it: the rows of kSource, or a refusal
// of the given kind.
struct ZipCase
{
    std::string name;
    std::function<std::string()> zip; // the bytes of ken_all.zip in the data folder
    RebuildErrorKind kind;            // None: the rows of kSource are built
    std::string entryName;            // the entry a refusal names; "" when it names the zip alone
};

// Lets gtest print each case by its name instead of dumping its fields.
void PrintTo(const ZipCase& c, std::ostream* out)
{
    *out << c.name;
}

class RebuildFromZip : public testing::TestWithParam<ZipCase>
{
protected:
    // Each test gets a fresh temporary folder; `data` is declared after it, so the folder exists
    // when the DataFolder is built on its path.
    testsupport::TempFolder folder;
    store::DataFolder data{folder.Path()};
};

// The zip is read where it lies and nothing of it is unpacked onto the disk; a zip that
// cannot give the rows of one KEN_ALL.CSV is refused with a message naming it, and the old
// data stays as it was.
TEST_P(RebuildFromZip, BuildsItsEntryOrKeepsTheOldData)
{
    const ZipCase& c = GetParam();
    // Old data files are written first, so a refusal can be shown to leave them as they were.
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    testsupport::WriteFile(folder.PathOf("ken_all.zip"), c.zip());
    // The snapshot is taken after the zip is written, so the zip itself counts among what must
    // stay unchanged.
    const testsupport::FolderSnapshot before = testsupport::Snapshot(folder.Path());

    testsupport::FakeTrash trash;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, {});
    if (c.kind == RebuildErrorKind::None) {
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
        EXPECT_EQ(result.counts.postcodeCount, 3);
        EXPECT_EQ(testsupport::SnapshotDifference(Expected(kRows), DataFiles(folder.Path())), "");
        // The new files carry the entry's time: a default ZipEntry's modification time in seconds,
        // scaled to nanoseconds to match ModifiedNs.
        EXPECT_EQ(OtherDates(folder.Path(), int64_t{ZipEntry{}.modified} * 1'000'000'000), "");
        // The listing holds no KEN_ALL.CSV beside the zip; tovane.lock is the lock file the
        // rebuild leaves.
        EXPECT_EQ(testsupport::ListFolder(folder.Path()),
                  "city.dat fuken.dat haishi.dat henko.dat ken_all.zip tovane.lock ubinind.dat ubinno.dat");
        return;
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.kind, c.kind) << rebuild::Describe(result.error);
    // Every refusal here names the zip as its file; the entry name stays empty when the zip could
    // not be read as far as one entry.
    EXPECT_EQ(result.error.fileName, "ken_all.zip");
    EXPECT_EQ(result.error.entryName, c.entryName);
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find("「ken_all.zip」"), std::string::npos) << message;
    EXPECT_NE(message.find("データファイルは元のままです。"), std::string::npos) << message;
    // Refused while its rows were read, the lock file stays; nothing else differs.
    EXPECT_EQ(testsupport::SnapshotDifference(testsupport::WithLockFile(before),
                                              testsupport::WithLockFile(testsupport::Snapshot(folder.Path()))),
              "");
    // A refused rebuild never asks the trash for anything.
    EXPECT_TRUE(trash.trashed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Zips, RebuildFromZip,
    testing::Values(
        ZipCase{"TheNationwideForm", [] { return Zip("KEN_ALL.CSV", kSource); }, RebuildErrorKind::None, ""},
        ZipCase{"StoredUnpacked",
                [] {
                    // With the third ZipEntry field off, the entry is stored without compression,
                    // as the case's name has it.
                    return testsupport::ZipBytes({ZipEntry{"KEN_ALL.CSV", kSource, false}});
                },
                RebuildErrorKind::None, ""},
        ZipCase{"EntryInAFolderInSmallLetters",
                [] {
                    // The entry is matched whatever its letter case and folder, and an unrelated
                    // entry beside it is passed over.
                    return testsupport::ZipBytes(
                        {ZipEntry{"readme.txt", "about"}, ZipEntry{"ken_all/ken_all.csv", kSource}});
                },
                RebuildErrorKind::None, ""},
        ZipCase{"NoKenAllEntry", [] { return Zip("utf_ken_all.csv", kSource); }, RebuildErrorKind::ZipEntryMissing, ""},
        ZipCase{"NoEntryAtAll", [] { return testsupport::ZipBytes({}); }, RebuildErrorKind::ZipEntryMissing, ""},
        ZipCase{
            "TwoKenAllEntries",
            [] {
                // Two entries that both end in KEN_ALL.CSV count as two candidates even though one
                // lies in a folder, and neither is chosen.
                return testsupport::ZipBytes({ZipEntry{"KEN_ALL.CSV", kSource}, ZipEntry{"old/KEN_ALL.CSV", kSource}});
            },
            RebuildErrorKind::ZipEntryAmbiguous, ""},
        ZipCase{"Encrypted",
                [] {
                    // With the fourth field on, the entry is encrypted, and the refusal names it.
                    return testsupport::ZipBytes({ZipEntry{"KEN_ALL.CSV", kSource, true, true}});
                },
                RebuildErrorKind::ZipEntryEncrypted, "KEN_ALL.CSV"},
        ZipCase{"DamagedData",
                [] {
                    // Inverts 16 bytes starting 20 bytes into the entry's compressed data; the
                    // headers stay intact, so only unpacking can notice.
                    std::string zip = Zip("KEN_ALL.CSV", kSource);
                    const std::size_t data = testsupport::EntryData(zip);
                    for (std::size_t i = 0; i < 16; ++i)
                        zip[data + 20 + i] = static_cast<char>(~zip[data + 20 + i]);
                    return zip;
                },
                RebuildErrorKind::ZipDamaged, "KEN_ALL.CSV"},
        ZipCase{"WrongCrc",
                [] {
                    // Flipping the lowest bit of the CRC in both headers keeps them agreeing, so
                    // only the check after unpacking can fail.
                    return WithField(testsupport::kLocalCrc, testsupport::kCentralCrc,
                                     [](uint32_t crc) { return crc ^ 1u; });
                },
                RebuildErrorKind::ZipDamaged, "KEN_ALL.CSV"},
        ZipCase{"LargeWithWrongCrc",
                [] {
                    // ManyRows makes the entry large enough to be unpacked on its own thread, so
                    // the CRC mismatch must be carried back from there; both CRCs are raised by
                    // one.
                    std::string zip = Zip("KEN_ALL.CSV", ManyRows());
                    const std::size_t central = testsupport::CentralRecord(zip);
                    testsupport::Put32(zip, testsupport::kLocalCrc,
                                       testsupport::Get32(zip, testsupport::kLocalCrc) + 1);
                    testsupport::Put32(zip, central + testsupport::kCentralCrc,
                                       testsupport::Get32(zip, central + testsupport::kCentralCrc) + 1);
                    return zip;
                },
                RebuildErrorKind::ZipDamaged, "KEN_ALL.CSV"},
        ZipCase{"LargeWithDamagedData",
                [] {
                    std::string zip = Zip("KEN_ALL.CSV", ManyRows());
                    // Half the central record's offset, added to the data's start, lands about
                    // midway through the compressed data; the 64 bytes there are XORed with 0x5A.
                    const std::size_t middle = testsupport::EntryData(zip) + (testsupport::CentralRecord(zip) / 2);
                    for (std::size_t i = 0; i < 64; ++i)
                        zip[middle + i] = static_cast<char>(zip[middle + i] ^ 0x5A);
                    return zip;
                },
                RebuildErrorKind::ZipDamaged, "KEN_ALL.CSV"},
        ZipCase{"StatesTooSmallASize", [] { return WithStatedSize([](uint32_t size) { return size - 100; }); },
                RebuildErrorKind::ZipDamaged, "KEN_ALL.CSV"},
        ZipCase{"StatesTooLargeASize", [] { return WithStatedSize([](uint32_t size) { return size + 100; }); },
                RebuildErrorKind::ZipDamaged, "KEN_ALL.CSV"},
        ZipCase{"StatesMoreThan256MB",
                [] { return WithStatedSize([](uint32_t) { return (uint32_t{256} << 20) + 1; }); },
                RebuildErrorKind::ZipTooLarge, "KEN_ALL.CSV"},
        ZipCase{"HeadersThatDisagree",
                [] {
                    std::string zip = Zip("KEN_ALL.CSV", kSource);
                    // Only the local header's size is changed, to 100, so the two headers disagree
                    // and the refusal names the zip alone.
                    testsupport::Put32(zip, testsupport::kLocalSize, 100);
                    return zip;
                },
                RebuildErrorKind::ZipDamaged, ""},
        ZipCase{"CutShort",
                [] {
                    const std::string zip = Zip("KEN_ALL.CSV", kSource);
                    // Keeping only the first half leaves no central directory to find, so no entry
                    // can be named.
                    return zip.substr(0, zip.size() / 2);
                },
                RebuildErrorKind::ZipDamaged, ""},
        ZipCase{"NotAZip", [] { return kSource; }, RebuildErrorKind::ZipDamaged, ""},
        ZipCase{"EmptyFile", [] { return std::string(); }, RebuildErrorKind::SourceEmpty, ""},
        ZipCase{"EmptyEntry", [] { return Zip("KEN_ALL.CSV", ""); }, RebuildErrorKind::SourceEmpty, "KEN_ALL.CSV"},
        ZipCase{
            "Utf8EditionInside",
            [] { return Zip("KEN_ALL.CSV", "1,,\"1000001\",,,,\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"); },
            RebuildErrorKind::Utf8Edition, "KEN_ALL.CSV"}),
    testsupport::CaseName());

// A line the rebuild refuses is named by the zip, its entry and the line.
TEST(RebuildFromZipRows, NameTheZipTheEntryAndTheLine)
{
    testsupport::TempFolder folder;
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    testsupport::WriteFile(folder.PathOf("ken_all.zip"), Zip("KEN_ALL.CSV", kSource + "1,2,3\r\n"));
    // Only the four data files are compared, since a refusal while rows are read leaves the lock
    // file behind.
    const testsupport::FolderSnapshot before = DataFiles(folder.Path());

    testsupport::FakeTrash trash;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {});
    EXPECT_EQ(result.error.kind, RebuildErrorKind::FieldCount);
    EXPECT_EQ(result.error.lineNumber, 4);
    const std::string message = rebuild::Describe(result.error);
    // One phrase of the message names the zip, the entry and the line number together.
    EXPECT_NE(message.find("「ken_all.zip」の「KEN_ALL.CSV」の 4 行目"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(before, DataFiles(folder.Path())), "");
}

// A zip that unpacks to far more than it states stops at the stated size: its data is never
// taken whole, however large it unpacks.
TEST(RebuildFromZipRows, UnpackingStopsAtTheStatedSize)
{
    testsupport::TempFolder folder;
    std::string rows;
    // At least 4 MiB of rows go into the entry, while both headers below claim 4096 bytes.
    while (rows.size() < (std::size_t{4} << 20))
        rows += kSource;
    std::string zip = Zip("KEN_ALL.CSV", rows);
    const std::size_t central = testsupport::CentralRecord(zip);
    testsupport::Put32(zip, testsupport::kLocalSize, 4096);
    testsupport::Put32(zip, central + testsupport::kCentralSize, 4096);
    testsupport::WriteFile(folder.PathOf("big.zip"), zip);

    rebuild::RebuildError error;
    // OpenZipEntry is used on its own, outside a rebuild, so the bytes the entry gives can be
    // counted directly.
    std::unique_ptr<rebuild::ByteSource> source = rebuild::OpenZipEntry(folder.PathOf("big.zip"), "big.zip", error);
    ASSERT_TRUE(source) << rebuild::Describe(error);
    char buffer[1024];
    std::size_t total = 0;
    std::size_t count = 0;
    // Reads up to 1,024 bytes at a time until Read fails or gives nothing; the expected 4096 is
    // four such reads, after which the source reports damage instead of handing on the rest.
    while (source->Read(buffer, sizeof buffer, count, error) && count > 0)
        total += count;
    EXPECT_EQ(error.kind, RebuildErrorKind::ZipDamaged);
    EXPECT_EQ(total, 4096u);
}

// Gives `total` bytes in pieces of up to 1000 (a counting pattern), then fails or ends.
class CountingSource final : public rebuild::ByteSource
{
public:
    // origin.fileName is the name a failure is reported under.
    CountingSource(std::size_t bytes, bool fail) : total(bytes), fails(fail) { origin.fileName = "counting"; }
    bool Read(char* to, std::size_t n, std::size_t& count, rebuild::RebuildError& error) override
    {
        // Each read is capped by the caller's room, the bytes left and 1000; with the 70,000-byte
        // buffer below, the cap of 1000 governs until fewer bytes remain.
        count = std::min({n, total - given, std::size_t{1000}});
        // The failure comes only once every byte is given, and because `given` no longer moves, it
        // repeats on every later call; without `fails`, the end is a true return with count 0.
        if (count == 0 && fails) {
            error.kind = RebuildErrorKind::ZipDamaged;
            error.fileName = origin.fileName;
            return false;
        }
        for (std::size_t i = 0; i < count; ++i)
            to[i] = static_cast<char>((given + i) % 251);
        given += count;
        return true;
    }

private:
    std::size_t total;
    std::size_t given = 0;
    bool fails;
};

// One source length and whether the source fails after its last byte instead of ending.
struct ReadAheadCase
{
    std::string name;
    std::size_t bytes;
    bool fails;
};

void PrintTo(const ReadAheadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadAheadTest : public testing::TestWithParam<ReadAheadCase>
{
};

// The caller gets every byte in order, then the end or the failure, and keeps getting it.
TEST_P(ReadAheadTest, PassesEveryByteThenTheEndOrTheFailure)
{
    // ReadAhead takes ownership of the CountingSource and is read only through the ByteSource
    // interface.
    std::unique_ptr<rebuild::ByteSource> source =
        rebuild::ReadAhead(std::make_unique<CountingSource>(GetParam().bytes, GetParam().fails));
    // The buffer is larger than any piece the counting source gives, so how many bytes each read
    // returns is up to ReadAhead.
    std::string buffer(70000, '\0');
    std::size_t total = 0;
    std::size_t count = 0;
    rebuild::RebuildError error;
    bool wrong = false;
    while (source->Read(buffer.data(), buffer.size(), count, error) && count > 0) {
        for (std::size_t i = 0; i < count; ++i)
            wrong = wrong || buffer[i] != static_cast<char>((total + i) % 251);
        total += count;
    }
    EXPECT_FALSE(wrong);
    EXPECT_EQ(total, GetParam().bytes);
    EXPECT_EQ(error.kind, GetParam().fails ? RebuildErrorKind::ZipDamaged : RebuildErrorKind::None);
    // A further read after the end or the failure repeats the outcome: true with nothing for an
    // end, false with the same error kind for a failure.
    rebuild::RebuildError again;
    EXPECT_EQ(source->Read(buffer.data(), buffer.size(), count, again), !GetParam().fails);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(again.kind, error.kind);
}

// Lengths run from nothing through 256 << 10 = 262,144 and 512 << 10 = 524,288 to 3,000,001, whose
// last piece is a single byte; the failing cases fail at once, right after 524,288 bytes, or after
// 3,000,001.
INSTANTIATE_TEST_SUITE_P(Sources, ReadAheadTest,
                         testing::Values(ReadAheadCase{"Empty", 0, false}, ReadAheadCase{"FailsAtOnce", 0, true},
                                         ReadAheadCase{"ExactlyOneChunk", 256 << 10, false},
                                         ReadAheadCase{"ManyChunksThenTheEnd", 3'000'001, false},
                                         ReadAheadCase{"ManyChunksThenAFailure", 3'000'001, true},
                                         ReadAheadCase{"FailureRightAfterAChunk", 512 << 10, true}),
                         testsupport::CaseName());

// Where the rebuild takes its rows from, and the date it gives the new files: the source's.
struct ChoiceCase
{
    std::string name;
    bool csvInFolder;  // KEN_ALL.CSV with the rows A, dated kDateA
    bool zipInFolder;  // ken_all.zip with the rows B, its entry dated kDateB
    std::string given; // a source given by its path, in another folder ("" for none): "name.zip"
                       // holds the rows C (entry dated kDateC), any other name holds them as
                       // a plain file dated kDateC; "missing.zip" is not there
    char built;        // 'A', 'B' or 'C'; '-' when refused
    // The refusal expected when `built` is '-'; None otherwise.
    RebuildErrorKind kind;
};

const std::vector<Row> kRowsA = {{"北海道", "札幌市中央区", "旭ケ丘", "0640941"}};
const std::vector<Row> kRowsB = {{"青森県", "青森市", "以下に掲載がない場合", "0300000"}};
const std::vector<Row> kRowsC = {{"沖縄県", "那覇市", "泉崎", "9000021"}};
constexpr int64_t kDateA = 1'692'906'892'123'456'700; // a file's time to 100 ns (Windows keeps no finer)
constexpr int64_t kDateB = 1'690'000'000'000'000'000; // a zip keeps even seconds
// Whole seconds, like kDateB, since it also serves as a zip entry's time.
constexpr int64_t kDateC = 1'680'000'000'000'000'000;

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class RebuildSourceChoice : public testing::TestWithParam<ChoiceCase>
{
protected:
    testsupport::TempFolder folder;
    // A second folder stands for the place a given source lies, apart from the data folder.
    testsupport::TempFolder downloads;
};

TEST_P(RebuildSourceChoice, ReadsTheSourceItShouldAndDatesTheFilesByIt)
{
    const ChoiceCase& c = GetParam();
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    if (c.csvInFolder)
        WriteDated(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(kRowsA), kDateA);
    if (c.zipInFolder)
        testsupport::WriteFile(folder.PathOf("ken_all.zip"),
                               testsupport::ZipBytes({ZipEntry{"KEN_ALL.CSV", buildtest::SourceText(kRowsB), true,
                                                               false, kDateB / 1'000'000'000}}));
    rebuild::RebuildOptions options;
    if (!c.given.empty()) {
        options.sourcePath = downloads.PathOf(c.given);
        const std::string rows = buildtest::SourceText(kRowsC);
        // The last four characters decide between zip and plain file, in either letter case; every
        // given name here is longer than four characters.
        const std::string ending = c.given.substr(c.given.size() - 4);
        if (c.given == "missing.zip")
            ; // stays missing
        else if (ending == ".zip" || ending == ".ZIP")
            testsupport::WriteFile(options.sourcePath, testsupport::ZipBytes({ZipEntry{"KEN_ALL.CSV", rows, true, false,
                                                                                       kDateC / 1'000'000'000}}));
        else
            WriteDated(options.sourcePath, rows, kDateC);
    }
    // On refusal only the four data files are compared, so the sources and the lock file are left
    // out of the check.
    const testsupport::FolderSnapshot before = DataFiles(folder.Path());

    testsupport::FakeTrash trash;
    const rebuild::RebuildResult result =
        rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {}, options);
    if (c.built == '-') {
        EXPECT_EQ(result.error.kind, c.kind) << rebuild::Describe(result.error);
        EXPECT_EQ(testsupport::SnapshotDifference(before, DataFiles(folder.Path())), "");
        return;
    }
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    // The rows and date expected both follow from `built`; 'C' covers the given zip and the given
    // plain file alike.
    const std::vector<Row>& rows = c.built == 'A' ? kRowsA : c.built == 'B' ? kRowsB : kRowsC;
    EXPECT_EQ(testsupport::SnapshotDifference(Expected(rows), DataFiles(folder.Path())), "");
    EXPECT_EQ(OtherDates(folder.Path(), c.built == 'A' ? kDateA : c.built == 'B' ? kDateB : kDateC), "");
}

// In the folder a CSV wins over a zip, and a given path wins over both; a given path that is
// missing is refused even though the folder holds a usable source.
INSTANTIATE_TEST_SUITE_P(
    Sources, RebuildSourceChoice,
    testing::Values(ChoiceCase{"CsvBeforeZipInTheFolder", true, true, "", 'A', RebuildErrorKind::None},
                    ChoiceCase{"ZipWhereNoCsvIs", false, true, "", 'B', RebuildErrorKind::None},
                    ChoiceCase{"NeitherInTheFolder", false, false, "", '-', RebuildErrorKind::SourceMissing},
                    ChoiceCase{"GivenZipBeforeTheFolder", true, true, "ken_all (1).zip", 'C', RebuildErrorKind::None},
                    ChoiceCase{"GivenZipInCapitals", false, false, "KEN_ALL.ZIP", 'C', RebuildErrorKind::None},
                    ChoiceCase{"GivenCsv", true, true, "ken_all_2024.csv", 'C', RebuildErrorKind::None},
                    ChoiceCase{"GivenButMissing", true, true, "missing.zip", '-', RebuildErrorKind::SourceFileMissing}),
    testsupport::CaseName());

TEST(RebuildSourceMessages, NameWhatIsMissingAndWhere)
{
    testsupport::TempFolder folder;
    testsupport::FakeTrash trash;
    // An empty folder: no data files and no source at all.
    const rebuild::RebuildResult none = rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {});
    EXPECT_EQ(none.error.kind, RebuildErrorKind::SourceMissing);
    std::string message = rebuild::Describe(none.error);
    EXPECT_NE(message.find(folder.Path()), std::string::npos) << message;
    // The message names both file names the folder was searched for.
    EXPECT_NE(message.find("「KEN_ALL.CSV」も「ken_all.zip」も"), std::string::npos) << message;

    rebuild::RebuildOptions options;
    // The given path lies in a Downloads folder that does not exist.
    options.sourcePath = folder.PathOf("Downloads/ken_all.zip");
    const rebuild::RebuildResult given =
        rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {}, options);
    EXPECT_EQ(given.error.kind, RebuildErrorKind::SourceFileMissing);
    message = rebuild::Describe(given.error);
    EXPECT_NE(message.find("「" + options.sourcePath + "」が見つかりません"), std::string::npos) << message;
    // Neither refusal leaves anything in the folder, not even the lock file.
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "");
}

} // namespace
