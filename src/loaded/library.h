#pragma once

// Libraries that only the rarer commands use (zips, workbooks) are loaded when first used: linked,
// each with what it pulls in (OpenSSL's libcrypto, zlib, minizip) would cost every start of
// tovane-cli and of the window before main, searches included. Built with the option
// LIBRARIES_ON_FIRST_USE off, they are linked and the tables point at the functions themselves.
namespace loaded {

// The library by its soname, or nullptr when it cannot be loaded.
void* Open(const char* soname);
void* Symbol(void* library, const char* name);

// Points function at the library's symbol of that name; false when it has none.
template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(Symbol(library, name));
    return function != nullptr;
}

// The table of functions filled by findAll(library, table) from the library loaded by its
// soname, or nullptr when the library or one of the functions is missing.
template <typename Table, typename FindAll> const Table* Load(const char* soname, FindAll findAll)
{
    void* library = Open(soname);
    if (library == nullptr)
        return nullptr;
    static Table table;
    return findAll(library, table) ? &table : nullptr;
}

} // namespace loaded
