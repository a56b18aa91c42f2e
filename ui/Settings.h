// What the window remembers between runs (its size, folders, options,
// recent files) lives in one settings store.
#pragma once

class QSettings;
class QString;

namespace Settings {

// The program's settings: the user's own settings file, unless UseFile
// chose another.
QSettings& Store();
// Keeps the settings in the INI file at path from now on; tests give each
// window a file of its own.
void UseFile(const QString& path);

} // namespace Settings
