// The main window's side of the comparison (a child of quorvel_compare run),
// offscreen. Each mode prints its own time in milliseconds on stdout.
//   quorvel_compare_gui open FILE         File > Open of FILE, until the list
//                                         is filled, its first entry selected
//                                         and the pending events processed
//   quorvel_compare_gui extract FILE DIR  Extract All of FILE (opened first,
//                                         not timed) into DIR

#include "bench/PeakMemory.h"
#include "app/frmMain.h"
#include "platform/modBrowseDir.h"
#include "app/modMain.h"

#include <QAction>
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void Trigger(frmMain& window, const char* name)
{
    auto* item = window.findChild<QAction*>(QString::fromLatin1(name));
    if (item == nullptr || !item->isEnabled()) {
        std::fprintf(stderr, "quorvel_compare_gui: %s cannot be chosen\n", name);
        std::exit(1);
    }
    item->trigger();
}


[[noreturn]] void Report(Clock::time_point start, Clock::time_point end)
{
    std::printf("%.3f %ld\n", std::chrono::duration<double, std::milli>(end - start).count(), PeakKiB());
    std::fflush(stdout);
    std::_Exit(0); // no settings are stored, nothing is released one by one
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc >= 3 ? argv[1] : "";
    if (!((mode == "open" && argc == 3) || (mode == "extract" && argc == 4))) {
        std::fprintf(stderr, "usage: %s open FILE | extract FILE DIR\n", argv[0]);
        return 2;
    }
    const std::string file = argv[2];

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    frmMain window;
    window.show();
    QCoreApplication::processEvents();
    modBrowseDir::SetOpenDialogSeam([file](const std::string&, const std::string&, QWidget*) { return file; });

    if (mode == "open") {
        const auto start = Clock::now();
        Trigger(window, "mnuOpen");
        QCoreApplication::processEvents();
        const auto end = Clock::now();
        if (window.ListCount() == 0 || window.ListIndex() != 0) {
            std::fprintf(stderr, "quorvel_compare_gui: the list was not filled\n");
            return 1;
        }
        Report(start, end);
    }

    modMain::sDefaultPath = std::string(argv[3]) + "/";
    Trigger(window, "mnuOpen");
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    Trigger(window, "mnuExtractAll");
    const auto end = Clock::now();
    if (window.windowTitle() != QStringLiteral("Quorvel - Done!")) {
        std::fprintf(stderr, "quorvel_compare_gui: the extraction ended with \"%s\"\n",
                     window.windowTitle().toUtf8().constData());
        return 1;
    }
    Report(start, end);
}
