#pragma once

#include "rebuild/rebuild.h"
#include "store/program_folders.h"

namespace platform {
class Trash;
}

namespace rebuild {

struct FirstStartResult
{
    bool ran = false; // a build ran; result says how it went
    RebuildResult result;
};

// An installed program whose data folder holds no data yet builds it from the ken_all.zip it
// installed (and the jigyosyo.zip beside it), so that the first window already lists the whole
// country; the history of retired codes starts from the haishi.dat it installed. Any other case is left
// alone: the build tree, portable copies and a folder that holds data files of any kind. Two
// programs starting together build once: the second waits and then finds the data.
FirstStartResult BuildDataOnFirstStart(const store::ProgramFolders& folders, platform::Trash& trash);

} // namespace rebuild
