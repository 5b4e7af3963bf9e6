#pragma once

#include "archive/Collection.h"
#include "archive/ExtractHost.h"
#include "app/clsModLine.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class EntryList;
class EntryListModel;
class frmModEdit;
class LinkLabel;
class Picture;
class QAction;
class QLabel;
class QMenu;
class TitleCoalescer;

// The main window: the opened archive's path, the list of its entry names,
// the web-address label, and the menus that start every command. It is also
// the archive engine's host: the overwrite question, the title and the
// processing of pending events during an extraction of all entries.
class frmMain : public QMainWindow, public ExtractHost {
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The entry list: the selected position (0-based, -1 when none), the
    // text of the item at a position, and the number of items. Position p
    // shows the entry whose id is p + 1.
    int ListIndex() const;
    QString ListItem(int position) const;
    int ListCount() const;

    // The path of the archive chosen in the last File > Open.
    std::string sArchivePath() const { return m_sArchivePath; }

    // ExtractHost: the question in a modal box, the progress and the end of
    // an extraction of all entries in the title, worded by ExtractWords.
    OverwriteAnswer AskReplace(const std::string& targetPath) override;
    void ShowProgress(std::int32_t lId, std::int32_t lCount, const std::string& sEntryName) override;
    void ShowFinished(bool succeeded) override;
    bool ProcessEvents() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, void (frmMain::*handler)());

    // Window events.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();

    // Commands.
    void mnuOpen_Click();
    void mnuQuit_Click();
    void mnuExtract_Click();
    void mnuExtractAll_Click();
    void mnuExtractTo_Click();
    void mnuExtractAllTo_Click();
    void mnuOptions_Click();
    void mnuAbout_Click();
    void lblHyperLink_Click();
    // A mouse button released over the list; shift is the modifier mask
    // Shift 1, Ctrl 2, Alt 4; x and y are the pointer's place in the list.
    void lstFiles_MouseUp(Qt::MouseButton button, int shift, int x, int y);

    // The mod-line list, created empty on first use, and its editor window,
    // loaded hidden on first use and never shown.
    std::shared_ptr<Collection<clsModLine>> colModLines();
    frmModEdit* ModEdit();
    void AddModText(const std::string& sText);
    void RefreshModEdit();

    // The enabled states of the four Extract items: Extract to... and
    // Extract All to... need an open archive whose entries are listed;
    // Extract and Extract All need a default extract folder as well. Set
    // after File > Open and after the preferences dialog.
    void SetExtractItems();

    void SetBusy(bool busy);

    // Runs work under the busy pointer; the default pointer follows unless
    // the window went away meanwhile.
    template <class Work>
    void WhileBusy(Work&& work);

    // Extract of the selected entry into sWhere, which must end in the
    // native separator; nothing when no entry is selected.
    void ExtractSelected(const std::string& sWhere);

    // The folder picked for an extraction, followed by the native separator;
    // "" when the picker was cancelled or the window went away.
    std::string PickTarget(const char* sPrompt);

    // Runs a handler to its end: a failure it raises is reported here, with
    // the default pointer back, and goes no further.
    template <class Handler>
    void Run(Handler&& handler);
    void ReportFailure(const QString& message);

    std::string m_sArchivePath;
    std::shared_ptr<Collection<clsModLine>> m_colModLines;
    frmModEdit* m_frmModEdit = nullptr;
    bool m_bUnloaded = false;

    // Progress titles reach the screen at most once per display frame.
    TitleCoalescer* m_title = nullptr;

    Picture* m_client = nullptr;
    QLabel* m_lblOpened = nullptr;
    EntryList* m_lstFiles = nullptr;
    EntryListModel* m_entries = nullptr;
    LinkLabel* m_lblHyperLink = nullptr;

    QMenu* m_mnuFile = nullptr;
    QAction* m_mnuOpen = nullptr;
    QAction* m_mnuSepar001 = nullptr;
    QAction* m_mnuQuit = nullptr;
    QMenu* m_mnuEdit = nullptr;
    QAction* m_mnuExtract = nullptr;
    QAction* m_mnuExtractAll = nullptr;
    QAction* m_mnuSepar003 = nullptr;
    QAction* m_mnuExtractTo = nullptr;
    QAction* m_mnuExtractAllTo = nullptr;
    QMenu* m_mnuOpt = nullptr;
    QAction* m_mnuOptions = nullptr;
    QMenu* m_mnuInfo = nullptr;
    QAction* m_mnuAbout = nullptr;
};
