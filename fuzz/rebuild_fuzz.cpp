// The whole rebuild over arbitrary bytes as KEN_ALL.CSV, or for every fourth input as
// JIGYOSYO.CSV beside a good KEN_ALL.CSV, in a data folder that usually holds a good set of every
// data file already: the four, the office files, a history of retired codes and the changes of
// the update that made it. Either every file comes out equal to what a model of the rebuild
// writes from the rows and the old set (the history and the changes included, compared plainly
// code by code; the office files untouched when no offices file was read), or the rebuild is
// refused and every file is as it was, with nothing left behind. The trash refuses for most
// inputs, so the old files are replaced by rename; for every third input it is the real home
// trash, which must then hold the old files. Every fifth input goes into the zip as its entry
// instead, with the same outcome. An input that begins as a zip does is taken as the zip
// itself: refused with everything as it was, or built as the rows of its entry (read here with
// libzip) call for.

#include "fuzz_support.h"
#include "platform/freedesktop_trash.h"
#include "rebuild/rebuild.h"
#include "rebuild/zip_source.h"
#include "reference_source.h"
#include "store/data_files.h"
#include "support/zip_files.h"
#include "text/codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace {

using fuzzsupport::DataSetBytes;
using rebuild::RebuildErrorKind;

class RefusingTrash final : public platform::Trash
{
public:
    bool MoveToTrash(const std::string&) override { return false; }
    bool MoveToTrashAs(const std::string&, const std::string&) override { return false; }
};

const std::vector<std::string> kAreaFiles = {"city.dat",    "cityyomi.dat", "fuken.dat", "haishi.dat",
                                             "henko.dat",   "ubinind.dat",  "ubinno.dat", "yomi.dat"};
const std::vector<std::string> kOfficeFiles = {"jigyoind.dat", "jigyosyo.dat", "jigyoyomi.dat"};

using Files = std::map<std::string, std::string>;

struct Scratch
{
    std::string program;  // the data folder
    std::string trash;    // $XDG_DATA_HOME/Trash
    Files good;           // the previous data set: every data file by name
    std::string goodArea; // the KEN_ALL.CSV it was built from
    std::vector<fuzzsupport::ReferenceRow> goodAreaRows;
};

Scratch* scratch = nullptr;

std::string Names(const std::vector<std::string>& names)
{
    std::string all;
    for (const auto& name : names)
        all += name + " ";
    return all;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Plus(std::vector<std::string> names, const std::vector<std::string>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return Sorted(std::move(names));
}

// The August 2023 layout: local code, old code, code, three readings, three names, six flags.
const char* const kGoodSource =
    "01101,\"060  \",\"0600000\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\",\"北海道\",\"札幌市中央区\","
    "\"以下に掲載がない場合\",0,0,0,0,0,0\r\n"
    "01101,\"064  \",\"0640941\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｱｻﾋｶﾞｵｶ\",\"北海道\",\"札幌市中央区\",\"旭ケ丘\","
    "0,0,1,0,0,0\r\n"
    "02201,\"030  "
    "\",\"0300000\",\"ｱｵﾓﾘｹﾝ\",\"ｱｵﾓﾘｼ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\",\"青森県\",\"青森市\",\"以下に掲載がない場合\","
    "0,0,0,0,0,0\r\n"
    "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"
    "13102,\"104  \",\"1040061\",\"ﾄｳｷｮｳﾄ\",\"ﾁｭｳｵｳｸ\",\"ｷﾞﾝｻﾞ\",\"東京都\",\"中央区\",\"銀座\",0,0,1,0,0,0\r\n";

// The next edition: 青森市 gone, a row of 銀座 renamed, a code added.
const char* const kLaterSource =
    "01101,\"060  \",\"0600000\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\",\"北海道\",\"札幌市中央区\","
    "\"以下に掲載がない場合\",0,0,0,0,0,0\r\n"
    "01101,\"064  \",\"0640941\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｱｻﾋｶﾞｵｶ\",\"北海道\",\"札幌市中央区\",\"旭ケ丘\","
    "0,0,1,0,0,0\r\n"
    "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"
    "13101,\"100  \",\"1000005\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁ\",\"東京都\",\"千代田区\",\"丸の内\",0,0,1,0,0,0\r\n"
    "13102,\"104  \",\"1040061\",\"ﾄｳｷｮｳﾄ\",\"ﾁｭｳｵｳｸ\",\"ｷﾞﾝｻﾞ\",\"東京都\",\"中央区\",\"銀座一丁目\",0,0,1,0,0,0\r\n";

// JIGYOSYO.CSV's layout: local code, reading, name, prefecture, city, town, street, code, old
// code, post office, kind, multiple codes, change.
const char* const kGoodOffices =
    "01101,\"ﾆﾎﾝｹｲｻﾞｲｼﾝﾌﾞﾝｼﾔ\",\"株式会社　日本経済新聞社　札幌支社\",\"北海道\",\"札幌市中央区\",\"北一条西\","
    "\"６丁目１－２アーバンネット札幌ビル２Ｆ\",\"0608621\",\"060  \",\"札幌中央\",0,0,0\r\n"
    "13101,\"ｸﾅｲﾁﾖｳ\",\"宮内庁\",\"東京都\",\"千代田区\",\"千代田\",\"１－１\",\"1008111\",\"100  \",\"銀座\",0,0,0\r\n"
    "13101,\"ｿｳﾑｼﾖｳ\",\"総務省\",\"東京都\",\"千代田区\",\"霞が関\",\"２－１－２\",\"1008926\",\"100  "
    "\",\"銀座\",0,0,0\r\n";

const char* const kLaterOffices =
    "01101,\"ﾆﾎﾝｹｲｻﾞｲｼﾝﾌﾞﾝｼﾔ\",\"株式会社　日本経済新聞社　札幌支社\",\"北海道\",\"札幌市中央区\",\"北一条西\","
    "\"６丁目１－２アーバンネット札幌ビル３Ｆ\",\"0608621\",\"060  \",\"札幌中央\",0,0,0\r\n"
    "13101,\"ｸﾅｲﾁﾖｳ\",\"宮内庁\",\"東京都\",\"千代田区\",\"千代田\",\"１－１\",\"1008111\",\"100  "
    "\",\"銀座\",0,0,0\r\n";

// The bytes of the zip's one entry of the wanted file as libzip unpacks them, with its time;
// nothing when it has no such entry, or more than one, or its data cannot be read whole.
struct ZipEntryBytes
{
    std::string bytes;
    std::time_t modified = 0;
};

std::optional<ZipEntryBytes> EntryOf(const std::string& zipBytes, bool offices)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    zip_t* zip = buffer != nullptr ? zip_open_from_source(buffer, ZIP_RDONLY, &error) : nullptr;
    if (zip == nullptr) {
        zip_source_free(buffer);
        return std::nullopt;
    }
    std::optional<ZipEntryBytes> entryBytes;
    int found = 0;
    zip_uint64_t index = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        const bool wanted =
            name != nullptr && (offices ? rebuild::IsOfficeEntryName(name) : rebuild::IsSourceEntryName(name));
        if (wanted && found++ == 0)
            index = static_cast<zip_uint64_t>(i);
    }
    zip_stat_t stat;
    if (found == 1 && zip_stat_index(zip, index, 0, &stat) == 0) {
        if (zip_file_t* entry = zip_fopen_index(zip, index, 0)) {
            std::string unpacked;
            char chunk[4096];
            zip_int64_t n;
            while ((n = zip_fread(entry, chunk, sizeof chunk)) > 0 && unpacked.size() < (std::size_t{64} << 20))
                unpacked.append(chunk, static_cast<std::size_t>(n));
            if (n == 0)
                entryBytes = ZipEntryBytes{std::move(unpacked), stat.mtime};
            zip_fclose(entry);
        }
    }
    zip_discard(zip);
    return entryBytes;
}

// "2023-08-24": the local day of a time.
std::string Day(std::time_t time)
{
    std::tm local{};
    ::localtime_r(&time, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

std::time_t Modified(const std::string& path)
{
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    return st.st_mtime;
}

// The set in use dates from 2020-01-31, so that an input's edition (a zip keeps its entry's
// time, by default 2023-08-24) is never refused as older than the data it replaces.
void DateAsOldSet(const std::string& path)
{
    const struct timespec times[2] = {{1580428800, 0}, {1580428800, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

Files ReadFiles(const std::string& folder, const std::vector<std::string>& names)
{
    Files files;
    for (const std::string& name : names)
        files[name] = fuzzsupport::ReadFile(folder + name);
    return files;
}

void CheckRefused(const std::vector<std::string>& before, bool oldSetStands)
{
    const std::string& program = scratch->program;
    FUZZ_CHECK(fuzzsupport::ListFolder(program) == before, Names(fuzzsupport::ListFolder(program)));
    if (oldSetStands)
        for (const auto& [name, bytes] : scratch->good)
            FUZZ_CHECK(fuzzsupport::ReadFile(program + name) == bytes, name);
    FUZZ_CHECK(fuzzsupport::ListFolder(scratch->trash + "files").empty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch = new Scratch;
    scratch->program = fuzzsupport::ScratchFolder("program");
    const std::string dataHome = fuzzsupport::ScratchFolder("data");
    ::setenv("XDG_DATA_HOME", dataHome.substr(0, dataHome.size() - 1).c_str(), 1);
    scratch->trash = dataHome + "Trash/";

    // Two editions, so that the set holds a history and the changes of an update.
    RefusingTrash trash;
    for (const auto& [area, offices] : {std::pair{kGoodSource, kGoodOffices}, std::pair{kLaterSource, kLaterOffices}}) {
        fuzzsupport::WriteFile(scratch->program + "KEN_ALL.CSV", text::FromUtf8(area).value());
        fuzzsupport::WriteFile(scratch->program + "JIGYOSYO.CSV", text::FromUtf8(offices).value());
        const rebuild::RebuildResult made = rebuild::RebuildDataFiles(store::DataFolder(scratch->program), trash, {});
        FUZZ_CHECK(made.ok, rebuild::Describe(made.error));
    }
    scratch->good = ReadFiles(scratch->program, Plus(kAreaFiles, kOfficeFiles));
    FUZZ_CHECK(!scratch->good.at("haishi.dat").empty() && !scratch->good.at("henko.dat").empty());
    scratch->goodArea = text::FromUtf8(kLaterSource).value();
    scratch->goodAreaRows = fuzzsupport::ReadSourcePlainly(scratch->goodArea).rows;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool offices = size % 4 == 1;
    const bool oldSetStands = size % 7 != 6;
    const bool trashAccepts = size % 3 == 0;
    const bool rawZip = input.rfind("PK\x03\x04", 0) == 0;
    const bool wrapped = !rawZip && size % 5 == 2;
    const std::string& program = scratch->program;
    const std::string csvName = offices ? "JIGYOSYO.CSV" : "KEN_ALL.CSV";
    const std::string sourceName = rawZip || wrapped ? (offices ? "jigyosyo.zip" : "ken_all.zip") : csvName;
    const testsupport::ZipEntry zipped{csvName, input};
    const std::string sourceBytes = wrapped ? testsupport::ZipBytes({zipped}) : input;
    // The rows read: the input, or the entry of a zip given as it is (nothing when unreadable).
    std::optional<ZipEntryBytes> source =
        rawZip ? EntryOf(input, offices) : ZipEntryBytes{input, wrapped ? zipped.modified : std::time_t{0}};

    fuzzsupport::EmptyFolder(program);
    fuzzsupport::EmptyFolder(scratch->trash);
    fuzzsupport::WriteFile(program + sourceName, sourceBytes);
    std::vector<std::string> before = {sourceName};
    if (offices) {
        fuzzsupport::WriteFile(program + "KEN_ALL.CSV", scratch->goodArea);
        before.push_back("KEN_ALL.CSV");
    }
    if (source && !rawZip && !wrapped)
        source->modified = Modified(program + sourceName);
    if (oldSetStands) {
        for (const auto& [name, bytes] : scratch->good) {
            fuzzsupport::WriteFile(program + name, bytes);
            DateAsOldSet(program + name);
        }
        before = Plus(before, Plus(kAreaFiles, kOfficeFiles));
    }
    before = Sorted(before);

    RefusingTrash refusing;
    platform::FreedesktopTrash home;
    platform::Trash& trash = trashAccepts ? static_cast<platform::Trash&>(home) : refusing;
    int eventPasses = 0;
    // The sync only waits for the disk; every sixteenth input keeps it, the rest run ten times
    // as many inputs.
    rebuild::RebuildOptions options;
    options.skipSync = size % 16 != 0;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(
        store::DataFolder(program), trash,
        [&] {
            ++eventPasses;
            // While events run the window may still read the old files.
            FUZZ_CHECK(fuzzsupport::ListFolder(program).size() >= before.size());
            if (oldSetStands)
                FUZZ_CHECK(fuzzsupport::ReadFile(program + "fuken.dat") == scratch->good.at("fuken.dat"));
        },
        options);

    FUZZ_CHECK(fuzzsupport::ReadFile(program + sourceName) == sourceBytes);
    if (rawZip && (!result.ok || !source)) {
        // Whatever a zip given as it is holds, a refusal keeps everything as it was.
        FUZZ_CHECK(!result.ok, "built from a zip whose entry libzip cannot unpack whole");
        FUZZ_CHECK(!rebuild::Describe(result.error).empty());
        FUZZ_CHECK(result.error.fileName == sourceName, result.error.fileName);
        // Refused while its rows were read, the lock file stays; nothing else differs.
        const std::vector<std::string> after = fuzzsupport::ListFolder(program);
        CheckRefused(std::find(after.begin(), after.end(), "tovane.lock") != after.end() ? Plus(before, {"tovane.lock"})
                                                                                         : before,
                     oldSetStands);
        return 0;
    }

    const fuzzsupport::ReferenceSource reference = fuzzsupport::ReadSourcePlainly(source->bytes, offices);
    RebuildErrorKind expectedKind = reference.kind;
    int32_t expectedLine = reference.line;
    int32_t expectedField = reference.field;
    const bool opened = expectedKind == RebuildErrorKind::None || expectedLine > 0;
    if (opened && fuzzsupport::FirstLineFields(source->bytes) == (offices ? 15 : 13)) {
        // The other file under this one's name, told by its first line.
        expectedKind = offices ? RebuildErrorKind::AreaFileAsOfficeFile : RebuildErrorKind::OfficeFileAsAreaFile;
        expectedLine = 0;
        expectedField = 0;
    } else if (!offices && !reference.rows.empty() &&
               (reference.rows.front().prefecture.empty() || reference.rows.front().city.empty())) {
        // The first row's names are checked as soon as it is read, before any later line.
        expectedKind = RebuildErrorKind::FirstRowWithoutName;
        expectedLine = 1;
        expectedField = reference.rows.front().prefecture.empty() ? 7 : 8;
    }
    const bool refusedAtOpen = expectedKind != RebuildErrorKind::None && expectedLine == 0;
    if (!rawZip)
        FUZZ_CHECK(eventPasses == (refusedAtOpen ? 0 : 1), std::to_string(eventPasses));

    if (expectedKind != RebuildErrorKind::None) {
        FUZZ_CHECK(!result.ok);
        FUZZ_CHECK(result.error.kind == expectedKind, rebuild::Describe(result.error));
        FUZZ_CHECK(result.error.fileName == sourceName, result.error.fileName);
        FUZZ_CHECK(result.error.lineNumber == expectedLine && result.error.fieldNumber == expectedField,
                   rebuild::Describe(result.error) + " expected line " + std::to_string(expectedLine) + ", field " +
                       std::to_string(expectedField));
        FUZZ_CHECK(!rebuild::Describe(result.error).empty());
        // Refused: the old files as they were, and nothing else but the lock file, made once
        // the sources have passed their first checks.
        CheckRefused(refusedAtOpen ? before : Plus(before, {"tovane.lock"}), oldSetStands);
        return 0;
    }

    FUZZ_CHECK(result.ok, rebuild::Describe(result.error));
    const std::vector<fuzzsupport::ReferenceRow>& areaRows = offices ? scratch->goodAreaRows : reference.rows;
    const std::vector<std::string> written = offices ? Plus(kAreaFiles, kOfficeFiles) : kAreaFiles;
    const Files made = ReadFiles(program, written);
    const DataSetBytes area{made.at("fuken.dat"), made.at("city.dat"), made.at("ubinno.dat"), made.at("ubinind.dat")};
    const std::string broken = fuzzsupport::CheckConsistentSet(area, result.counts);
    FUZZ_CHECK(broken.empty(), broken);
    const DataSetBytes model = fuzzsupport::ModelRebuild(areaRows);
    FUZZ_CHECK(area.fuken == model.fuken, "fuken.dat");
    FUZZ_CHECK(area.city == model.city, "city.dat");
    FUZZ_CHECK(area.ubinno == model.ubinno, "ubinno.dat");
    FUZZ_CHECK(area.ubinind == model.ubinind, "ubinind.dat");

    const std::time_t areaTime = offices ? Modified(program + "KEN_ALL.CSV") : source->modified;
    const Files none;
    const Files& old = oldSetStands ? scratch->good : none;
    auto at = [](const Files& files, const char* name) {
        const auto found = files.find(name);
        return found != files.end() ? found->second : std::string();
    };
    const fuzzsupport::IndexedRecords oldArea{at(old, "ubinno.dat"), at(old, "ubinind.dat"), 130};
    const fuzzsupport::IndexedRecords oldOffices{at(old, "jigyosyo.dat"), at(old, "jigyoind.dat"), 420};
    const fuzzsupport::IndexedRecords newArea{model.ubinno, model.ubinind, 130};
    fuzzsupport::IndexedRecords newOffices;
    if (offices) {
        const fuzzsupport::OfficeBytes officeModel = fuzzsupport::ModelOffices(reference.rows);
        FUZZ_CHECK(made.at("jigyosyo.dat") == officeModel.jigyosyo, "jigyosyo.dat");
        FUZZ_CHECK(made.at("jigyoind.dat") == officeModel.jigyoind, "jigyoind.dat");
        newOffices = {officeModel.jigyosyo, officeModel.jigyoind, 420};
    } else if (oldSetStands) {
        for (const std::string& name : kOfficeFiles)
            FUZZ_CHECK(fuzzsupport::ReadFile(program + name) == scratch->good.at(name), name + " was not kept");
    }
    const fuzzsupport::UpdateBytes update =
        fuzzsupport::ModelUpdate(oldArea, newArea, oldOffices, offices ? &newOffices : nullptr, at(old, "haishi.dat"),
                                 Day(areaTime), Day(source->modified));
    FUZZ_CHECK(made.at("haishi.dat") == update.haishi, "haishi.dat");
    FUZZ_CHECK(made.at("henko.dat") == update.henko, "henko.dat");

    std::vector<std::string> built = Plus(offices ? before : std::vector<std::string>{sourceName}, written);
    built = Plus(built, {"tovane.lock"});
    built.erase(std::unique(built.begin(), built.end()), built.end());
    if (!offices && oldSetStands)
        built = Plus(built, kOfficeFiles);
    FUZZ_CHECK(fuzzsupport::ListFolder(program) == built, Names(fuzzsupport::ListFolder(program)));
    // The old files are in the trash, whole, or were replaced because the trash refused them.
    const std::vector<std::string> trashed = fuzzsupport::ListFolder(scratch->trash + "files");
    if (oldSetStands && trashAccepts) {
        FUZZ_CHECK(trashed == written, Names(trashed));
        for (const std::string& name : written)
            FUZZ_CHECK(fuzzsupport::ReadFile(scratch->trash + "files/" + name) == scratch->good.at(name), name);
    } else {
        FUZZ_CHECK(trashed.empty(), Names(trashed));
    }
    return 0;
}
