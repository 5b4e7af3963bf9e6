#pragma once

#include <stdexcept>
#include <string>

// The per-user settings store: QSettings with organisation and application
// both sAppName (the registry on Windows, an INI file in the user's config
// folder elsewhere). Strings are UTF-8.
namespace modSettings {

// A value that could not be read from, or written to, the store.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The string stored under sSection/sKey, or sDefault when there is none.
std::string GetSetting(const std::string& sAppName, const std::string& sSection, const std::string& sKey,
                       const std::string& sDefault);

// Stores sValue under sSection/sKey ("" is stored as an empty string, never
// removed) and writes the store out at once.
void SaveSetting(const std::string& sAppName, const std::string& sSection, const std::string& sKey,
                 const std::string& sValue);

} // namespace modSettings
