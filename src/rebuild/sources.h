#pragma once

#include "rebuild/rebuild_error.h"
#include "rebuild/source_reader.h"
#include "store/data_files.h"

#include <memory>
#include <string>
#include <vector>

namespace rebuild {

// The files a rebuild reads, opened, their starts checked.
struct Sources
{
    std::unique_ptr<SourceReader> area;    // KEN_ALL.CSV
    std::unique_ptr<SourceReader> offices; // JIGYOSYO.CSV; null when there is none
};

// Chooses and opens the sources. The files the user chose (up to two; empty paths are none) are
// told apart by their content, whatever their names: a zip (by its name or its first bytes) by
// its entry, KEN_ALL.CSV or JIGYOSYO.CSV; a plain file by the fields of its first line, 15 or
// 13. What they leave open comes from the data folder: KEN_ALL.CSV, else ken_all.zip (which
// must be there); JIGYOSYO.CSV, else jigyosyo.zip (or none). A file of the one kind standing
// where the other belongs is refused as such. A zip of some size is unpacked on a thread of its
// own while its rows are read.
RebuildError OpenSources(const store::DataFolder& folder, const std::vector<std::string>& chosen, Sources& sources);

} // namespace rebuild
