/*
 * Gives the test program one temporary root and points XDG_CONFIG_HOME and the settings store into
 * it. The static methods use the root path stored by the constructor, so an instance must exist
 * before they are called.
 */
#include "TestEnvironment.h"

#include "modSettings.h"

#include <QDir>

#include <cstdlib>

namespace {
TestEnvironment* g_environment = nullptr;
QString g_root;
int g_folders = 0;
} // namespace

TestEnvironment::TestEnvironment()
{
    if (!m_root.isValid())
        std::abort();
    g_environment = this;
    g_root = m_root.path();
    QDir(g_root).mkpath(QStringLiteral("xdg"));
    QDir(g_root).mkpath(QStringLiteral("scratch"));
    qputenv("XDG_CONFIG_HOME", QDir(g_root).filePath(QStringLiteral("xdg")).toLocal8Bit());
    FreshSettingsFolder();
}

TestEnvironment::~TestEnvironment()
{
    modSettings::UseFolderForTests(QString());
    g_environment = nullptr;
}

QString TestEnvironment::FreshSettingsFolder()
{
    // Successive calls give settings1, settings2 and so on, so no two tests share a folder.
    const QString folder = QDir(g_root).filePath(QStringLiteral("settings%1").arg(++g_folders));
    QDir().mkpath(folder);
    modSettings::UseFolderForTests(folder);
    return folder;
}

QString TestEnvironment::Scratch() { return QDir(g_root).filePath(QStringLiteral("scratch")); }
