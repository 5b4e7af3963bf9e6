#include "BuildInfo.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvel.svg")));
    // The program ends when the main window unloads, not when its last
    // visible window goes.
    QApplication::setQuitOnLastWindowClosed(false);

    // The splash window comes first; it shows the main window, which is
    // created (and loads the stored setting) on its first showing.
    std::unique_ptr<frmMain> window;
    auto* splash = new frmSplash(QString::fromUtf8(BuildInfo::kWebAddress), [&window] {
        if (!window)
            window = std::make_unique<frmMain>();
        window->show();
    });
    splash->show();
    const int result = QApplication::exec();
    delete frmSplash::Loaded();
    return result;
}
