// The main window's side of the comparison (a child of quorvel_compare run),
// offscreen, driven through its menus and the file-open dialog's seam.
//   quorvel_compare_gui open FILE         File > Open of FILE, timed until the
//                                         list shows its entries, the first one
//                                         selected, and the pending events
//                                         are processed
//   quorvel_compare_gui extract FILE DIR  Extract All of FILE (opened first,
//                                         not timed) into DIR
// Each prints its report (bench/ChildReport.h); the count is the list's rows.

#include "bench/ChildReport.h"
#include "app/frmMain.h"
#include "platform/modBrowseDir.h"
#include "app/modMain.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "quorvel_compare_gui: %s\n", why.c_str());
    std::exit(1);
}

void Trigger(frmMain& window, const char* name)
{
    auto* item = window.findChild<QAction*>(QString::fromLatin1(name));
    if (item == nullptr || !item->isEnabled())
        Fail(std::string(name) + " cannot be chosen");
    item->trigger();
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
    auto* list = window.findChild<QListView*>(QStringLiteral("lstFiles"));
    if (list == nullptr)
        Fail("the window has no list lstFiles");
    auto rows = [list] { return list->model() != nullptr ? list->model()->rowCount() : 0; };

    if (mode == "open") {
        const long base = PeakKiB();
        const auto start = Clock::now();
        Trigger(window, "mnuOpen");
        QCoreApplication::processEvents();
        const auto end = Clock::now();
        const QModelIndexList selected = list->selectionModel()->selectedIndexes();
        if (rows() == 0 || selected.size() != 1 || selected.front().row() != 0)
            Fail("the list does not show the archive with its first entry selected");
        ReportAndExit(MsSince(start, end), base, rows());
    }

    modMain::sDefaultPath = std::string(argv[3]) + "/";
    Trigger(window, "mnuOpen");
    QCoreApplication::processEvents();
    const long base = PeakKiB();
    const auto start = Clock::now();
    Trigger(window, "mnuExtractAll");
    const auto end = Clock::now();
    if (!window.windowTitle().endsWith(QStringLiteral(" - Done!")))
        Fail("the extraction ended with \"" + window.windowTitle().toStdString() + "\"");
    ReportAndExit(MsSince(start, end), base, rows());
}
