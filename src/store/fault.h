#pragma once

#include <string>

namespace store {

enum class FaultKind
{
    None,
    Missing,     // the file is not there
    CannotOpen,  // there, but cannot be opened (permissions, a lock, a folder in its place)
    CannotRead,  // the system refused a read
    CannotWrite, // the system refused a write (read-only, disk full)
    Damaged,     // a record or a link points outside its file, or the file shrank
};

// What went wrong with which data file. Empty when nothing did.
struct Fault
{
    FaultKind kind = FaultKind::None;
    std::string fileName; // bare name, e.g. "ubinno.dat"
    int osError = 0;

    explicit operator bool() const { return kind != FaultKind::None; }
};

// The user's message for a fault, in UTF-8: what happened to which file and what to do.
std::string Describe(const Fault& fault);

} // namespace store
