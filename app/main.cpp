#include "app/ProcessSetup.h"
#include "app/Startup.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char* argv[])
{
    PrepareProcess();
    QApplication app(argc, argv);
    DescribeApplication();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvel.svg")));
    // The program ends when the main window unloads, not when its last
    // visible window goes.
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<frmMain> window;
    ShowSplash(window);
    const int result = QApplication::exec();
    delete frmSplash::Loaded();
    return result;
}
