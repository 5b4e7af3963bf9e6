#pragma once

#include <QString>

// Every window test program keeps the settings store in a temporary folder
// of its own, set up before main() runs (XDG_CONFIG_HOME is moved there
// too), so that no test reads or writes the user's own settings.
namespace TestSettings {

// Points the settings store at a new, empty folder and returns it.
QString FreshFolder();

// The folder that holds the current settings folders, removed at exit.
QString Root();

} // namespace TestSettings
