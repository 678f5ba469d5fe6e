// The reader of KEN_ALL.CSV over arbitrary bytes, and every other input of JIGYOSYO.CSV. Its
// single pass that finds, checks and splits each line must give the rows and the first error
// (kind, line, field) that a plain reading of the file line by line gives.

#include "fuzz_support.h"
#include "rebuild/source_reader.h"
#include "reference_source.h"

#include <cstdint>
#include <string>

namespace {

std::string* sourcePath = nullptr;

std::string Shown(const rebuild::SourceRow& row)
{
    return std::string(row.code) + "|" + std::string(row.prefecture) + "|" + std::string(row.city) + "|" +
           std::string(row.town) + "|" + std::string(row.street) + "|" + std::string(row.name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sourcePath = new std::string(fuzzsupport::ScratchFolder("program") + "KEN_ALL.CSV");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::WriteFile(*sourcePath, bytes);
    const bool offices = size % 2 == 1;
    const fuzzsupport::ReferenceSource reference = fuzzsupport::ReadSourcePlainly(bytes, offices);

    rebuild::SourceReader reader(offices ? rebuild::kOfficeLayout : rebuild::kAreaLayout);
    rebuild::RebuildError error = reader.Open(*sourcePath);
    std::size_t rows = 0;
    if (!error) {
        rebuild::SourceRow row;
        while (reader.Next(row)) {
            FUZZ_CHECK(rows < reference.rows.size(), "a row past the reference's: " + Shown(row));
            const fuzzsupport::ReferenceRow& expected = reference.rows[rows];
            FUZZ_CHECK(row.code == expected.code && row.prefecture == expected.prefecture &&
                           row.city == expected.city && row.town == expected.town && row.street == expected.street &&
                           row.name == expected.name,
                       "row " + std::to_string(rows + 1) + ": " + Shown(row));
            ++rows;
            FUZZ_CHECK(reader.LineNumber() == static_cast<int32_t>(rows));
        }
        error = reader.Error();
        // Once stopped, the reader stays stopped.
        FUZZ_CHECK(!reader.Next(row));
    }
    FUZZ_CHECK(rows == reference.rows.size(), std::to_string(rows) + " rows");
    FUZZ_CHECK(error.kind == reference.kind, rebuild::Describe(error));
    FUZZ_CHECK(error.lineNumber == reference.line && error.fieldNumber == reference.field,
               rebuild::Describe(error) + " expected line " + std::to_string(reference.line) + ", field " +
                   std::to_string(reference.field));
    if (error)
        FUZZ_CHECK(!rebuild::Describe(error).empty() && error.fileName == (offices ? "JIGYOSYO.CSV" : "KEN_ALL.CSV"));
    return 0;
}
