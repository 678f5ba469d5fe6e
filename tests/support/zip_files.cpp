/*
 * Builds zip archives in memory with libzip for the tests, and reads and patches little-endian
 * fields of the first entry so that tests can damage it. ZipBytes aborts the process on any libzip
 * failure instead of returning an error, so a broken fixture stops the run at once.
 */
#include "support/zip_files.h"

#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace testsupport {

// Writes the archive into a growable buffer source and copies it out after zip_close. Each entry
// gets its own compression, its date and, when asked, traditional PKWARE encryption with a fixed
// password. An empty list gives 22 bytes: the end-record signature and 18 zero bytes.
std::string ZipBytes(const std::vector<ZipEntry>& entries)
{
    // libzip writes no file for an empty zip: it is its end record alone.
    if (entries.empty())
        return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source opened with ZIP_TRUNCATE starts a new archive in memory.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = buffer != nullptr ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (zip == nullptr)
        std::abort();
    zip_source_keep(buffer); // the bytes are read from it after the zip is closed
    for (const ZipEntry& entry : entries) {
        // With freep 0, libzip reads entry.bytes in place when zip_close writes the archive, so
        // the caller's entries must stay alive until then.
        zip_source_t* data = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = data != nullptr ? zip_file_add(zip, entry.name.c_str(), data, 0) : -1;
        if (index < 0 ||
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                     entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), entry.modified, 0) != 0 ||
            (entry.encrypt &&
             zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, "secret") != 0))
            std::abort();
    }
    if (zip_close(zip) != 0)
        std::abort();

    std::string bytes;
    // The same source, reopened after the close, now holds the finished archive, read here in
    // 4096-byte chunks.
    if (zip_source_open(buffer) != 0)
        std::abort();
    char chunk[4096];
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(n));
    zip_source_close(buffer);
    zip_source_free(buffer);
    // A negative n is a read error, checked only after the source has been released.
    if (n < 0)
        std::abort();
    return bytes;
}

// Little-endian: bytes 01 02 03 04 at offset at give 0x04030201. There is no bounds check, so at +
// 4 must not pass the end of bytes.
uint32_t Get32(std::string_view bytes, std::size_t at)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void Put32(std::string& bytes, std::size_t at, uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Returns the first central directory header signature found from the start. It aborts when there
// is none, as in the empty zip.
std::size_t CentralRecord(std::string_view zip)
{
    const std::size_t at = zip.find(std::string_view("PK\x01\x02", 4));
    if (at == std::string_view::npos)
        std::abort();
    return at;
}

std::size_t EntryData(std::string_view zip)
{
    const auto get16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    // A local header has 30 fixed bytes, with the name length at 26 and the extra field length at
    // 28. A 15-byte name and no extra field put the data at 45.
    return 30 + get16(26) + get16(28);
}

} // namespace testsupport
