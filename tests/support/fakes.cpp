/*
 * Deletes a file the fake trash accepts and records the path the trash would list; it refuses
 * everything when refuse is set.
 */
#include "support/fakes.h"

#include <cstdio>

namespace testsupport {

bool FakeTrash::MoveToTrash(const std::string& path)
{
    return MoveToTrashAs(path, path);
}

bool FakeTrash::MoveToTrashAs(const std::string& path, const std::string& originalPath)
{
    if (refuse)
        return false;
    if (std::remove(path.c_str()) != 0)
        return false;
    trashed.push_back(originalPath);
    return true;
}

} // namespace testsupport
