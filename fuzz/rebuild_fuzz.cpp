// The whole rebuild over arbitrary bytes as KEN_ALL.CSV, in a program folder that usually holds
// a good set of four data files already. Either the four files come out as a consistent set
// equal to what the rows call for, or the rebuild is refused and every file is as it was, with
// nothing left behind. The trash refuses for most inputs, so the old files are replaced by
// rename; for every third input it is the real home trash, which must then hold the old files.
// Every fifth input goes into ken_all.zip as its KEN_ALL.CSV instead, with the same outcome. An
// input that begins as a zip does is taken as ken_all.zip itself: refused with everything as it
// was, or built as the rows of its KEN_ALL.CSV (read here with libzip) call for.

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
#include <optional>
#include <string>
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

const char* const kNames[] = {"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"};

struct Scratch
{
    std::string program; // the program folder
    std::string trash;   // $XDG_DATA_HOME/Trash
    DataSetBytes good;   // the previous data set
};

Scratch* scratch = nullptr;

std::string Good(int i)
{
    const DataSetBytes& g = scratch->good;
    const std::string* files[] = {&g.fuken, &g.city, &g.ubinno, &g.ubinind};
    return *files[i];
}

DataSetBytes ReadSet(const std::string& folder)
{
    DataSetBytes set;
    set.fuken = fuzzsupport::ReadFile(folder + kNames[0]);
    set.city = fuzzsupport::ReadFile(folder + kNames[1]);
    set.ubinno = fuzzsupport::ReadFile(folder + kNames[2]);
    set.ubinind = fuzzsupport::ReadFile(folder + kNames[3]);
    return set;
}

std::string Names(const std::vector<std::string>& names)
{
    std::string all;
    for (const auto& name : names)
        all += name + " ";
    return all;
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

// The bytes of the zip's one KEN_ALL.CSV entry as libzip unpacks them; nothing when it has no
// such entry, or more than one, or its data cannot be read whole.
std::optional<std::string> EntryOf(const std::string& zipBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    zip_t* zip = buffer != nullptr ? zip_open_from_source(buffer, ZIP_RDONLY, &error) : nullptr;
    if (zip == nullptr) {
        zip_source_free(buffer);
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    int found = 0;
    zip_uint64_t index = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (name != nullptr && rebuild::IsSourceEntryName(name) && found++ == 0)
            index = static_cast<zip_uint64_t>(i);
    }
    if (found == 1) {
        if (zip_file_t* entry = zip_fopen_index(zip, index, 0)) {
            std::string unpacked;
            char chunk[4096];
            zip_int64_t n;
            while ((n = zip_fread(entry, chunk, sizeof chunk)) > 0 && unpacked.size() < (std::size_t{64} << 20))
                unpacked.append(chunk, static_cast<std::size_t>(n));
            if (n == 0)
                bytes = std::move(unpacked);
            zip_fclose(entry);
        }
    }
    zip_discard(zip);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch = new Scratch;
    scratch->program = fuzzsupport::ScratchFolder("program");
    const std::string dataHome = fuzzsupport::ScratchFolder("data");
    ::setenv("XDG_DATA_HOME", dataHome.substr(0, dataHome.size() - 1).c_str(), 1);
    scratch->trash = dataHome + "Trash/";

    fuzzsupport::WriteFile(scratch->program + "KEN_ALL.CSV", text::FromUtf8(kGoodSource).value());
    RefusingTrash trash;
    const rebuild::RebuildResult made = rebuild::RebuildDataFiles(store::DataFolder(scratch->program), trash, {});
    FUZZ_CHECK(made.ok, rebuild::Describe(made.error));
    scratch->good = ReadSet(scratch->program);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool oldSetStands = size % 7 != 6;
    const bool trashAccepts = size % 3 == 0;
    const bool rawZip = input.rfind("PK\x03\x04", 0) == 0;
    const bool wrapped = !rawZip && size % 5 == 2;
    const std::string& program = scratch->program;
    const std::string sourceName = rawZip || wrapped ? "ken_all.zip" : "KEN_ALL.CSV";
    const std::string sourceBytes = wrapped ? testsupport::ZipBytes({{"KEN_ALL.CSV", input}}) : input;
    // The rows read: the input, or the entry of a zip given as it is (nothing when unreadable).
    const std::optional<std::string> source = rawZip ? EntryOf(input) : std::optional<std::string>(input);

    fuzzsupport::EmptyFolder(program);
    fuzzsupport::EmptyFolder(scratch->trash);
    fuzzsupport::WriteFile(program + sourceName, sourceBytes);
    std::vector<std::string> before = {sourceName};
    if (oldSetStands) {
        for (int i = 0; i < 4; ++i)
            fuzzsupport::WriteFile(program + kNames[i], Good(i));
        before.insert(before.end(), {"city.dat", "fuken.dat", "ubinind.dat", "ubinno.dat"});
        std::sort(before.begin(), before.end());
    }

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
                FUZZ_CHECK(fuzzsupport::ReadFile(program + kNames[0]) == Good(0));
        },
        options);

    FUZZ_CHECK(fuzzsupport::ReadFile(program + sourceName) == sourceBytes);
    if (rawZip && (!result.ok || !source)) {
        // Whatever a zip given as it is holds, a refusal keeps everything as it was.
        FUZZ_CHECK(!result.ok, "built from a zip whose entry libzip cannot unpack whole");
        FUZZ_CHECK(!rebuild::Describe(result.error).empty());
        FUZZ_CHECK(result.error.fileName == "ken_all.zip", result.error.fileName);
        std::vector<std::string> after = fuzzsupport::ListFolder(program);
        after.erase(std::remove(after.begin(), after.end(), "tovane.lock"), after.end());
        FUZZ_CHECK(after == before, Names(after));
        if (oldSetStands)
            for (int i = 0; i < 4; ++i)
                FUZZ_CHECK(fuzzsupport::ReadFile(program + kNames[i]) == Good(i), kNames[i]);
        FUZZ_CHECK(fuzzsupport::ListFolder(scratch->trash + "files").empty());
        return 0;
    }

    const fuzzsupport::ReferenceSource reference = fuzzsupport::ReadSourcePlainly(*source);
    RebuildErrorKind expectedKind = reference.kind;
    int32_t expectedLine = reference.line;
    int32_t expectedField = reference.field;
    // The first row's names are checked as soon as it is read, before any later line.
    if (!reference.rows.empty() && (reference.rows.front().prefecture.empty() || reference.rows.front().city.empty())) {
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
        // the source has passed its first checks.
        if (!refusedAtOpen) {
            before.push_back("tovane.lock");
            std::sort(before.begin(), before.end());
        }
        FUZZ_CHECK(fuzzsupport::ListFolder(program) == before, Names(fuzzsupport::ListFolder(program)));
        if (oldSetStands)
            for (int i = 0; i < 4; ++i)
                FUZZ_CHECK(fuzzsupport::ReadFile(program + kNames[i]) == Good(i), kNames[i]);
        FUZZ_CHECK(fuzzsupport::ListFolder(scratch->trash + "files").empty());
        return 0;
    }

    FUZZ_CHECK(result.ok, rebuild::Describe(result.error));
    const DataSetBytes made = ReadSet(program);
    const std::string broken = fuzzsupport::CheckConsistentSet(made, result.counts);
    FUZZ_CHECK(broken.empty(), broken);
    const DataSetBytes model = fuzzsupport::ModelRebuild(reference.rows);
    FUZZ_CHECK(made.fuken == model.fuken, "fuken.dat");
    FUZZ_CHECK(made.city == model.city, "city.dat");
    FUZZ_CHECK(made.ubinno == model.ubinno, "ubinno.dat");
    FUZZ_CHECK(made.ubinind == model.ubinind, "ubinind.dat");
    std::vector<std::string> built = {sourceName, "city.dat", "fuken.dat", "tovane.lock", "ubinind.dat", "ubinno.dat"};
    std::sort(built.begin(), built.end());
    FUZZ_CHECK(fuzzsupport::ListFolder(program) == built, Names(fuzzsupport::ListFolder(program)));
    // The old files are in the trash, whole, or were replaced because the trash refused them.
    const std::vector<std::string> trashed = fuzzsupport::ListFolder(scratch->trash + "files");
    if (oldSetStands && trashAccepts) {
        FUZZ_CHECK(trashed == (std::vector<std::string>{"city.dat", "fuken.dat", "ubinind.dat", "ubinno.dat"}),
                   Names(trashed));
        for (int i = 0; i < 4; ++i)
            FUZZ_CHECK(fuzzsupport::ReadFile(scratch->trash + "files/" + kNames[i]) == Good(i), kNames[i]);
    } else {
        FUZZ_CHECK(trashed.empty(), Names(trashed));
    }
    return 0;
}
