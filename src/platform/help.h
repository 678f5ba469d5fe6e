#pragma once

#include <string>

namespace platform {

enum class HelpResult
{
    Shown,
    Missing,    // the help file is not there
    Unreadable, // there, but cannot be read or holds no topic
};

// The help engine: a help file of topics, shown in a window of its own.
class Help
{
public:
    virtual ~Help() = default;
    // Makes path the application's help file; nothing is read yet.
    virtual void Register(const std::string& path) = 0;
    // Opens the topics window of the help file (the topic list and a topic's text).
    virtual HelpResult ShowTopics(const std::string& path) = 0;
    // The window no longer needs the help file: its topics window closes.
    virtual void Quit(const std::string& path) = 0;
};

} // namespace platform
