#pragma once

#include "ui/launch_options.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Feedback;
class Trash;
} // namespace platform

// The program's start before its window exists, the same for every face.
namespace ui {

// --help and --version, answered before any toolkit starts, so that they need no display: the
// text on out and the exit status; nothing for any other command line.
std::optional<int> AnswerEarlyRequest(const std::vector<std::string>& arguments, std::FILE* out);

// A command line ParseCommandLine did not understand: said on err with the usage, and the exit
// status 2; nothing for one it understood.
std::optional<int> RefuseCommandLine(const LaunchOptions& options, std::FILE* err);

// Chooses the data, settings and shared folders into options and makes the data folder; on a
// new user's first start, builds the data from the files the program installed; reads tovane.ini
// into options (a file that cannot be read is told when the window would write it, at its close).
// A problem is told on err and through feedback; the exit status when the program cannot go on.
std::optional<int> PrepareFolders(LaunchOptions& options, platform::Feedback& feedback, platform::Trash& trash,
                                  std::FILE* err);

// The list the window opens in 一括変換 at its start (`tovane FILE`): the first file given;
// nothing without one. ListFilesNotOpened: the message naming the other files, which are not
// opened (one list at a time); empty when there were none.
std::optional<std::string> ListFileAtStart(const LaunchOptions& options);
std::string ListFilesNotOpened(const LaunchOptions& options);

} // namespace ui
