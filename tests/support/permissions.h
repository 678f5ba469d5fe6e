#pragma once

namespace testsupport {

// While alive, file permissions apply to this thread even when the tests run as root (as they
// do in CI): root's override of read and write permissions is dropped and given back after.
class PermissionsApply
{
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

    // False when the override could not be dropped; a test should skip then.
    bool Active() const { return active; }

private:
    bool active = false;
    bool dropped = false;
    unsigned savedEffective[2] = {0, 0};
};

} // namespace testsupport
