#include "app/frmMain.h"

#include "app/BuildInfo.h"
#include "app/Controls.h"
#include "app/EntryListModel.h"
#include "app/ExtractWords.h"
#include "app/frmModEdit.h"
#include "app/frmOptions.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "app/TitleCoalescer.h"
#include "app/Theme.h"
#include "app/WindowLayout.h"
#include "platform/modBrowseDir.h"
#include "platform/modHyperlink.h"
#include "platform/modSettings.h"
#include "platform/Utf8.h"

#include "archive/ArchiveError.h"
#include "archive/GetDirPart.h"
#include "archive/clsArchive.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>

#include <exception>
#include <memory>

namespace {

namespace Layout = WindowLayout::Main;

// The failure box: titled with the program's name, OK only, the message
// shown as plain text.
void ShowFailure(QWidget* owner, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, BuildInfo::ProgramTitle(), message, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(BuildInfo::ProgramTitle());
    m_title = new TitleCoalescer(this);
    setWindowIcon(QIcon(QStringLiteral(":/quorvel.svg")));
    CreateControls();
    CreateMenus();
    SetExtractItems(); // nothing is listed yet: all four are disabled
    // The window keeps the size of its menu bar and client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CentreOnFirstShow(this, [this] { return ScreenArea(this); });
    SetExtractHost(this);
    Run([this] { Form_Load(); });
}

frmMain::~frmMain()
{
    // Withdraws only this window's own registration; a host set since then stays in place.
    if (&CurrentExtractHost() == this)
        SetExtractHost(nullptr);
}

void frmMain::CreateControls()
{
    m_client = new Picture(QString::fromLatin1(Layout::kClient.picture), false, this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(Layout::kClient.size);
    m_client->setFont(Theme::FormFont());
    setCentralWidget(m_client);
    AddFramePictures(m_client, Layout::kClient.size);

    m_lblOpened = new QLabel(tr("No archive opened"), m_client);
    m_lblOpened->setObjectName(QString::fromLatin1(Layout::kOpened.name));
    m_lblOpened->setGeometry(Layout::kOpened.rect);
    m_lblOpened->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_lblOpened->setLineWidth(1);
    m_lblOpened->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblOpened->setWordWrap(true);
    m_lblOpened->setAutoFillBackground(true);
    {
        QPalette palette = m_lblOpened->palette();
        palette.setColor(QPalette::Window, Theme::kOpenedBackground);
        palette.setColor(QPalette::WindowText, Qt::black);
        m_lblOpened->setPalette(palette);
    }

    m_entries = new EntryListModel(this);
    m_lstFiles = new EntryList(m_client);
    m_lstFiles->setObjectName(QString::fromLatin1(Layout::kFiles.name));
    m_lstFiles->setGeometry(Layout::kFiles.rect);
    m_lstFiles->setAccessibleName(tr("Entries of the archive"));
    m_lstFiles->setModel(m_entries);
    m_lstFiles->setUniformItemSizes(true);
    m_lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        QPalette palette = m_lstFiles->palette();
        palette.setColor(QPalette::Base, Theme::kParchment);
        palette.setColor(QPalette::Text, Qt::black);
        m_lstFiles->setPalette(palette);
    }
    m_lstFiles->setEnabled(false);
    m_lstFiles->viewport()->installEventFilter(this);

    m_lblHyperLink = new LinkLabel(FromUtf8(BuildInfo::kWebAddress), Theme::kMainLinkText,
                                 [this] { Run([this] { lblHyperLink_Click(); }); }, m_client);
    m_lblHyperLink->setObjectName(QString::fromLatin1(Layout::kHyperLink.name));
    m_lblHyperLink->setGeometry(Layout::kHyperLink.rect);
    m_lblHyperLink->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QAction* frmMain::AddItem(QMenu* menu, const char* name, const QString& caption, void (frmMain::*handler)())
{
    auto* item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    menu->addAction(item);
    addAction(item); // its shortcut works wherever the focus is in the window
    // Menu clicks and shortcuts both arrive here. A handler may throw, as Run ends the exception
    // before it can reach Qt's event loop.
    connect(item, &QAction::triggered, this, [this, handler] { Run([this, handler] { (this->*handler)(); }); });
    return item;
}

void frmMain::CreateMenus()
{
    auto addMenu = [this](const char* name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    m_mnuFile = addMenu("mnuFile", tr("&File"));
    m_mnuOpen = AddItem(m_mnuFile, "mnuOpen", tr("&Open"), &frmMain::mnuOpen_Click);
    m_mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_mnuSepar001 = m_mnuFile->addSeparator();
    m_mnuSepar001->setObjectName(QStringLiteral("mnuSepar001"));
    m_mnuQuit = AddItem(m_mnuFile, "mnuQuit", tr("Quit"), &frmMain::mnuQuit_Click);
    m_mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    m_mnuEdit = addMenu("mnuEdit", tr("&Edit"));
    m_mnuExtract = AddItem(m_mnuEdit, "mnuExtract", tr("&Extract"), &frmMain::mnuExtract_Click);
    m_mnuExtract->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_mnuExtractAll = AddItem(m_mnuEdit, "mnuExtractAll", tr("Extract &All"), &frmMain::mnuExtractAll_Click);
    m_mnuExtractAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_mnuSepar003 = m_mnuEdit->addSeparator();
    m_mnuSepar003->setObjectName(QStringLiteral("mnuSepar003"));
    m_mnuExtractTo = AddItem(m_mnuEdit, "mnuExtractTo", tr("E&xtract to..."), &frmMain::mnuExtractTo_Click);
    m_mnuExtractAllTo = AddItem(m_mnuEdit, "mnuExtractAllTo", tr("Ex&tract All to..."), &frmMain::mnuExtractAllTo_Click);

    m_mnuOpt = addMenu("mnuOpt", tr("&Options"));
    m_mnuOptions = AddItem(m_mnuOpt, "mnuOptions", tr("&Preferences..."), &frmMain::mnuOptions_Click);
    m_mnuOptions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    m_mnuInfo = addMenu("mnuInfo", tr("&?"));
    m_mnuAbout = AddItem(m_mnuInfo, "mnuAbout", tr("&About..."), &frmMain::mnuAbout_Click);
}

// --- the entry list ---------------------------------------------------------

int frmMain::ListIndex() const
{
    const QModelIndexList selected = m_lstFiles->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

QString frmMain::ListItem(int position) const
{
    return m_entries->Name(position);
}

int frmMain::ListCount() const { return m_entries->rowCount(); }

// --- window events ----------------------------------------------------------

bool frmMain::event(QEvent* event)
{
    // Comes at every activation, not just the first, so Form_Activate must find nothing to do once
    // the link flag is clear and no splash window is loaded.
    if (event->type() == QEvent::WindowActivate)
        Run([this] { Form_Activate(); });
    return QMainWindow::event(event);
}

void frmMain::showEvent(QShowEvent* event)
{
    m_bUnloaded = false;
    QMainWindow::showEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    Run([this] { Form_Unload(); });
    // Accepted whether or not the setting could be stored, so a failed save does not keep the
    // window open.
    event->accept();
    m_bUnloaded = true;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lstFiles->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const Qt::KeyboardModifiers modifiers = mouse->modifiers();
        const int shift = (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0)
                          | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
                          | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
        const QPoint place = m_lstFiles->viewport()->mapTo(m_lstFiles, mouse->position().toPoint());
        const Qt::MouseButton button = mouse->button();
        const QPointer<frmMain> self(this);
        Run([&] { lstFiles_MouseUp(button, shift, place.x(), place.y()); });
        if (!self)
            return true; // the handler ended the window and its list
    }
    return QMainWindow::eventFilter(watched, event);
}

// Reads the default extract folder stored by the last run, and forgets it
// when it is no longer a folder. Entry names are appended to the folder as
// they are, so one stored without its trailing separator (by hand, or by
// another version) gets one, as a picked folder does.
void frmMain::Form_Load()
{
    std::string folder = modSettings::GetSetting(BuildInfo::kProgramTitle, "Options", "DefaultPath", "");
    if (!folder.empty() && !QFileInfo(FromUtf8(folder)).isDir())
        folder.clear();
    if (!folder.empty() && folder.back() != modMain::kSeparator)
        folder += modMain::kSeparator;
    modMain::sDefaultPath = folder;
}

// A click on the splash window's link is answered here, once the main window
// is active; the splash window goes at the first activation.
void frmMain::Form_Activate()
{
    if (modMain::bHyperLinkClicked != 0) {
        // Cleared before the call, so that an exception or a further activation does not open the
        // link a second time. After an exception the splash window waits for the next activation.
        modMain::bHyperLinkClicked = 0;
        modHyperlink::OpenHyperlink(BuildInfo::kWebAddress);
    }
    if (frmSplash* splash = frmSplash::Loaded())
        splash->Unload();
}

// Stores the default extract folder ("" included) and ends the program,
// with every other window as it is. Runs once, however the window closes.
void frmMain::Form_Unload()
{
    if (m_bUnloaded)
        return;
    m_bUnloaded = true;
    const QPointer<frmMain> self(this);
    try {
        modSettings::SaveSetting(BuildInfo::kProgramTitle, "Options", "DefaultPath", modMain::sDefaultPath);
    } catch (const std::exception& failure) {
        // Reported; the program ends all the same.
        if (self)
            ReportFailure(FromUtf8(failure.what()));
    }
    QCoreApplication::quit();
}

// --- the mod-line list ------------------------------------------------------

std::shared_ptr<Collection<clsModLine>> frmMain::colModLines()
{
    if (!m_colModLines)
        m_colModLines = std::make_shared<Collection<clsModLine>>();
    return m_colModLines;
}

frmModEdit* frmMain::ModEdit()
{
    // The editor gets this window as its parent, which deletes it, so the plain pointer needs no
    // release of its own.
    if (m_frmModEdit == nullptr)
        m_frmModEdit = new frmModEdit(this); // a window of its own, hidden
    return m_frmModEdit;
}

void frmMain::AddModText(const std::string& sText) { ModEdit()->AddText(FromUtf8(sText)); }

// Rewrites the editor's text from the whole list, each line ended by CR LF.
void frmMain::RefreshModEdit()
{
    // Emptied first, since AddModText only appends. The text is rebuilt as a whole because a Shift
    // release can change a line in the middle of the list.
    ModEdit()->SetText(QString());
    // The pointer returned by colModLines() is a temporary; m_colModLines is what keeps the list
    // alive through the loop.
    for (const auto& line : *colModLines())
        AddModText(line->sString() + "\r\n");
}

// A release with no modifier key starts a line from the selected entry; one
// with Shift alone completes the oldest incomplete line with it. Any other
// modifiers, or no selection, leave everything alone. Every button acts.
void frmMain::lstFiles_MouseUp(Qt::MouseButton, int shift, int, int)
{
    if (shift != 0 && shift != 1)
        return;
    const int position = ListIndex();
    if (position < 0)
        return;
    const std::string entry = ToUtf8(ListItem(position));

    if (shift == 0) {
        auto line = std::make_shared<clsModLine>();
        line->bComplete(0);
        // The archive file's name as it is now: "" when no plain file is
        // there any more.
        const QFileInfo archive(FromUtf8(m_sArchivePath));
        const std::string fileName = archive.isFile() ? ToUtf8(archive.fileName()) : std::string();
        line->sString("*" + fileName + "\\" + entry + "[->]");
        colModLines()->Add(line);
    } else {
        for (const auto& line : *colModLines()) {
            if (line->bComplete() == 0) {
                line->sString(line->sString() + entry);
                line->bComplete(-1);
                break;
            }
        }
    }
    RefreshModEdit();
}

// --- the engine's host ------------------------------------------------------

OverwriteAnswer frmMain::AskReplace(const std::string& targetPath)
{
    QMessageBox box(this);
    box.setWindowTitle(ExtractWords::ReplaceTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(ExtractWords::ReplaceQuestion(targetPath));
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return OverwriteAnswer::Yes;
    case QMessageBox::No:
        return OverwriteAnswer::No;
    default:
        return OverwriteAnswer::Cancel;
    }
}

void frmMain::ShowProgress(std::int32_t lId, std::int32_t lCount, const std::string& sEntryName)
{
    m_title->Set(ExtractWords::ProgressTitle(lId, lCount, sEntryName));
}

void frmMain::ShowFinished(bool succeeded) { m_title->Set(ExtractWords::FinishedTitle(succeeded)); }

bool frmMain::ProcessEvents()
{
    // A handler run here may close the window, or even delete it.
    const QPointer<frmMain> self(this);
    QCoreApplication::processEvents();
    // False when the window was closed, even if the object still exists, or was deleted. self is
    // tested first, since a deleted window has no flag to read.
    return self && !self->m_bUnloaded;
}

// --- commands ---------------------------------------------------------------

template <class Handler>
void frmMain::Run(Handler&& handler)
{
    const QPointer<frmMain> self(this);
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& failure) {
        message = FromUtf8(failure.what());
    } catch (...) {
        message = tr("The command failed for an unknown reason.");
    }
    if (self)
        self->ReportFailure(message);
    else
        ShowFailure(nullptr, message); // the handler ended the window
}

void frmMain::ReportFailure(const QString& message)
{
    SetBusy(false);
    ShowFailure(this, message);
}

void frmMain::SetBusy(bool busy)
{
    if (busy) {
        // Applies to the window and to children without a pointer of their own; the link label
        // keeps its hand. Calls are not counted: a single SetBusy(false) ends the busy state.
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
        m_title->Flush(); // a command's last title shows when it ends
    }
}

void frmMain::SetExtractItems()
{
    const bool entries = !oArchive()->sFileName().empty() && ListCount() > 0;
    m_mnuExtractTo->setEnabled(entries);
    m_mnuExtractAllTo->setEnabled(entries);
    const bool intoDefault = entries && !modMain::sDefaultPath.empty();
    m_mnuExtract->setEnabled(intoDefault);
    m_mnuExtractAll->setEnabled(intoDefault);
}

void frmMain::mnuOpen_Click()
{
    const std::string path = modBrowseDir::OpenDialog("Choose a .bar file", "*.bar", this);
    if (path.empty())
        return;
    SetBusy(true);

    // The archive is read aside: should that fail, the archive opened before
    // and the whole window stay as they were.
    auto archive = std::make_shared<clsArchive>();
    archive->OpenBAR(path);

    m_sArchivePath = path;
    oArchive(archive); // releases the archive held before
    m_entries->SetHeaders(archive->aomHeaders());
    m_lstFiles->setEnabled(ListCount() > 0);
    SetExtractItems();
    if (ListCount() > 0)
        m_lstFiles->selectionModel()->setCurrentIndex(m_entries->index(0), QItemSelectionModel::ClearAndSelect);
    SetBusy(false);
    m_lblOpened->setText(FromUtf8(m_sArchivePath));
    setWindowTitle(BuildInfo::ProgramTitle());
}

void frmMain::mnuQuit_Click()
{
    close(); // runs Form_Unload, which stores the setting and ends the program
    // Also ends the program when Form_Unload has run before and returns early without asking for
    // it.
    QCoreApplication::quit();
}

template <class Work>
void frmMain::WhileBusy(Work&& work)
{
    // work may process events, and the window can be deleted in them. If work throws, the last
    // step is skipped and ReportFailure resets the pointer.
    const QPointer<frmMain> self(this);
    SetBusy(true);
    work();
    if (self)
        SetBusy(false);
}

std::string frmMain::PickTarget(const char* sPrompt)
{
    const QPointer<frmMain> self(this);
    const std::string folder = modBrowseDir::BrowseFolder(sPrompt, this);
    // When the window is gone, a picked folder is dropped as well, so the callers return on ""
    // before they touch a member.
    if (folder.empty() || !self)
        return std::string();
    // Where the separator is "/", "/home/x" becomes "/home/x/" and the root "/" becomes "//".
    return folder + modMain::kSeparator; // appended also to a root
}

void frmMain::ExtractSelected(const std::string& sWhere)
{
    WhileBusy([this, &sWhere] {
        // The selection as it is when the work starts, after any picker.
        const int position = ListIndex();
        if (position >= 0)
            oArchive()->ExtractFile(position + 1, sWhere, std::string());
    });
}

void frmMain::mnuExtract_Click() { ExtractSelected(modMain::sDefaultPath); }

void frmMain::mnuExtractAll_Click()
{
    // A reference to the global itself: the engine reads it anew for each
    // entry, so a default folder chosen in the preferences while the
    // extraction processes events takes the entries that follow.
    WhileBusy([] { oArchive()->ExtractAll(modMain::sDefaultPath); });
}

void frmMain::mnuExtractTo_Click()
{
    const std::string sWhere = PickTarget("Choose a path to extract this file");
    if (!sWhere.empty())
        ExtractSelected(sWhere);
}

void frmMain::mnuExtractAllTo_Click()
{
    const std::string sWhere = PickTarget("Choose a path to extract all files in this .BAR");
    if (!sWhere.empty())
        WhileBusy([&sWhere] { oArchive()->ExtractAll(sWhere); });
}

void frmMain::mnuOptions_Click()
{
    const QPointer<frmMain> self(this);
    {
        frmOptions dialog(this);
        dialog.exec();
    }
    if (self)
        SetExtractItems();
}

void frmMain::mnuAbout_Click()
{
    // Lines end in CR LF; the text itself does not end in a line break.
    const QString text = QStringLiteral("%1 v%2.%3.%4\r\n\r\n")
                             .arg(BuildInfo::ProgramTitle())
                             .arg(BuildInfo::kVersionMajor)
                             .arg(BuildInfo::kVersionMinor)
                             .arg(BuildInfo::kVersionRevision)
                         + tr("Lists the entries of .bar archives and extracts them into folders.\r\n"
                              "Written by the Quorvel developers.\r\n"
                              "On the web: %1")
                               .arg(FromUtf8(BuildInfo::kWebAddress));
    QMessageBox box(QMessageBox::NoIcon, tr("About..."), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void frmMain::lblHyperLink_Click() { modHyperlink::OpenHyperlink(BuildInfo::kWebAddress); }
