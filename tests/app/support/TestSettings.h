#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Every window test program keeps the settings store in a temporary folder
// of its own, set up before main() runs (XDG_CONFIG_HOME is moved there
// too), so that no test reads or writes the user's own settings. The store
// is moved with Qt's own QSettings::setPath; the program's code knows
// nothing of it.
namespace TestSettings {

// Points the settings store at a new, empty folder and returns it.
QString FreshFolder();

// The folder that holds the current settings folders, removed at exit.
QString Root();

// The settings file of the store in the current folder, whether or not it
// exists yet.
QString File();

// Writes bytes as the whole settings file, as a user's editor or another
// program would, creating its folder.
void WriteFile(const QByteArray& bytes);

// The bytes of the settings file; empty when there is none.
QByteArray FileBytes();

// The default extract folder as the settings file holds it, read by Qt's
// own INI reader; an invalid QVariant when the file holds no such value.
QVariant StoredDefaultPath();

} // namespace TestSettings
