/*
 * Keeps one settings store for the program: Store builds the user's INI store on first use, and
 * UseFile replaces it with one at a given path.
 */
#include "Settings.h"

#include <QSettings>
#include <memory>

namespace {

// A function-local static, so the holder exists before its first caller.
std::unique_ptr<QSettings>& Current() {
    static std::unique_ptr<QSettings> settings;
    return settings;
}

} // namespace

namespace Settings {

QSettings& Store() {
    std::unique_ptr<QSettings>& settings = Current();
    if (!settings)
        settings =
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QStringLiteral("Verbatel"), QStringLiteral("Verbatel"));
    return *settings;
}

void UseFile(const QString& path) {
    Current() = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace Settings
