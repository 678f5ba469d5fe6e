#include "support/fakes.h"

#include <cstdio>

namespace testsupport {

bool FakeTrash::MoveToTrash(const std::string& path)
{
    if (refuse)
        return false;
    if (std::remove(path.c_str()) != 0)
        return false;
    trashed.push_back(path);
    return true;
}

} // namespace testsupport
