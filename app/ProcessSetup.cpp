/*
 * Sets state that holds for the whole process: one signal's handling, and the application's
 * identity in Qt.
 */
#include "app/ProcessSetup.h"

#include "app/BuildInfo.h"

#include <QGuiApplication>
#include <QString>

#ifndef _WIN32
#include <csignal>
#endif

void PrepareProcess()
{
#ifndef _WIN32
    // Ignoring a signal applies to every thread, including those started later.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void DescribeApplication()
{
    QCoreApplication::setOrganizationName(BuildInfo::ProgramTitle());
    QCoreApplication::setApplicationName(BuildInfo::ProgramTitle());
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildInfo::kVersion));
    // <id>.desktop, installed by packaging/.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildInfo::kDesktopFileName));
}
