// Compiled into every window test program, so that the settings store is
// moved away from the user's own before anything can touch it.

#include "tests/app/support/TestSettings.h"

#include "platform/modSettings.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

struct Isolation {
    QTemporaryDir root;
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
        const QString folder = QDir(root.path()).filePath(QStringLiteral("settings%1").arg(++folders));
        QDir().mkpath(folder);
        modSettings::UseFolderForTests(folder);
        return folder;
    }
    ~Isolation() { modSettings::UseFolderForTests(QString()); }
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

} // namespace TestSettings
