#pragma once

#include <string>

// Where this program and its user's folders are.
namespace platform {

// The folder that holds the running executable, ending in a separator; "./" when unknown.
std::string ExecutableFolder();

// An environment variable's value (UTF-8); empty when unset.
std::string EnvironmentValue(const char* name);

// The account's home folder, also where HOME is unset (under `env -i`, some service managers).
std::string AccountHome();

// Windows' folders for a user's program data: %LOCALAPPDATA% (this computer's) and %APPDATA%
// (what roams with the user). Empty on other systems.
std::string LocalAppDataFolder();
std::string RoamingAppDataFolder();

} // namespace platform
