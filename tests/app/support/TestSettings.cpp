// Compiled into every window test program, so that the settings store is
// moved away from the user's own before anything can touch it.

#include "tests/app/support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

struct Isolation {
    QTemporaryDir root;
    QString current;
    int folders = 0;

    Isolation()
    {
        if (!root.isValid()) {
            std::fputs("cannot create a temporary folder for the settings\n", stderr);
            std::abort();
        }
        QDir(root.path()).mkpath(QStringLiteral("xdg"));
        qputenv("XDG_CONFIG_HOME", QDir(root.path()).filePath(QStringLiteral("xdg")).toLocal8Bit());
        Fresh();
    }

    QString Fresh()
    {
        current = QDir(root.path()).filePath(QStringLiteral("settings%1").arg(++folders));
        QDir().mkpath(current);
        // The program's store: organisation and application "Quorvel" in
        // the native format for the user.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, current);
        return current;
    }
};

Isolation& Instance()
{
    static Isolation isolation;
    return isolation;
}

const bool g_isolated = (Instance(), true);

} // namespace

namespace TestSettings {

QString FreshFolder() { return Instance().Fresh(); }

QString Root() { return Instance().root.path(); }

QString File() { return QDir(Instance().current).filePath(QStringLiteral("Quorvel/Quorvel.conf")); }

void WriteFile(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(File()).path());
    QFile file(File());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fputs("cannot write the settings file\n", stderr);
        std::abort();
    }
}

QByteArray FileBytes()
{
    QFile file(File());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariant StoredDefaultPath()
{
    if (!QFileInfo::exists(File()))
        return QVariant();
    return QSettings(File(), QSettings::IniFormat).value(QStringLiteral("Options/DefaultPath"));
}

} // namespace TestSettings
