#include "app/frmMain.h"

#include "app/BuildInfo.h"
#include "app/Controls.h"
#include "app/EntryListModel.h"
#include "app/ExtractWords.h"
#include "app/frmModEdit.h"
#include "app/frmOptions.h"
#include "app/frmSplash.h"
#include "app/TitleCoalescer.h"
#include "platform/modBrowseDir.h"
#include "platform/modHyperlink.h"
#include "app/modMain.h"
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
#include <QScreen>

#include <exception>
#include <memory>

namespace {

constexpr int kClientWidth = 433;
constexpr int kClientHeight = 353;


QString ProgramTitle() { return QString::fromLatin1(BuildInfo::kProgramTitle); }

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProgramTitle());
    m_title = new TitleCoalescer(this);
    setWindowIcon(QIcon(QStringLiteral(":/quorvel.svg")));
    CreateControls();
    CreateMenus();
    // The window keeps the size of its menu bar and client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    SetExtractHost(this);
    Run([this] { Form_Load(); });
}

frmMain::~frmMain()
{
    if (&CurrentExtractHost() == this)
        SetExtractHost(nullptr);
}

void frmMain::CreateControls()
{
    m_client = new Picture(QStringLiteral(":/main-background.svg"), false, this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(m_client);
    AddFramePictures(m_client, kClientWidth, kClientHeight);

    lblOpened = new QLabel(tr("No archive opened"), m_client);
    lblOpened->setObjectName(QStringLiteral("lblOpened"));
    lblOpened->setGeometry(20, 20, 393, 49);
    lblOpened->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblOpened->setLineWidth(1);
    lblOpened->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblOpened->setWordWrap(true);
    lblOpened->setAutoFillBackground(true);
    {
        QPalette palette = lblOpened->palette();
        palette.setColor(QPalette::Window, QColor(208, 184, 104));
        palette.setColor(QPalette::WindowText, Qt::black);
        lblOpened->setPalette(palette);
    }

    m_entries = new EntryListModel(this);
    lstFiles = new EntryList(m_client);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setGeometry(20, 76, 393, 238);
    lstFiles->setModel(m_entries);
    lstFiles->setUniformItemSizes(true);
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        QPalette palette = lstFiles->palette();
        palette.setColor(QPalette::Base, QColor(228, 205, 122));
        palette.setColor(QPalette::Text, Qt::black);
        lstFiles->setPalette(palette);
    }
    lstFiles->setEnabled(false);
    lstFiles->viewport()->installEventFilter(this);

    lblHyperLink = new LinkLabel(FromUtf8(BuildInfo::kWebAddress), m_client);
    lblHyperLink->setObjectName(QStringLiteral("lblHyperLink"));
    lblHyperLink->setGeometry(272, 320, 161, 17);
    lblHyperLink->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSizeF(9.75);
        font.setWeight(QFont::Normal);
        font.setUnderline(true);
        lblHyperLink->setFont(font);
        QPalette palette = lblHyperLink->palette();
        palette.setColor(QPalette::WindowText, QColor(64, 64, 64));
        lblHyperLink->setPalette(palette);
    }
    lblHyperLink->setCursor(HandCursor());
    lblHyperLink->onClick = [this] { Run([this] { lblHyperLink_Click(); }); };
}

QAction* frmMain::AddItem(QMenu* menu, const char* name, const QString& caption, void (frmMain::*handler)())
{
    auto* item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    menu->addAction(item);
    addAction(item); // its shortcut works wherever the focus is in the window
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

    mnuFile = addMenu("mnuFile", tr("&File"));
    mnuOpen = AddItem(mnuFile, "mnuOpen", tr("&Open"), &frmMain::mnuOpen_Click);
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSepar001 = mnuFile->addSeparator();
    mnuSepar001->setObjectName(QStringLiteral("mnuSepar001"));
    mnuQuit = AddItem(mnuFile, "mnuQuit", tr("Quit"), &frmMain::mnuQuit_Click);
    mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    mnuEdit = addMenu("mnuEdit", tr("&Edit"));
    mnuExtract = AddItem(mnuEdit, "mnuExtract", tr("&Extract"), &frmMain::mnuExtract_Click);
    mnuExtract->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuExtractAll = AddItem(mnuEdit, "mnuExtractAll", tr("Extract &All"), &frmMain::mnuExtractAll_Click);
    mnuExtractAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuSepar003 = mnuEdit->addSeparator();
    mnuSepar003->setObjectName(QStringLiteral("mnuSepar003"));
    mnuExtractTo = AddItem(mnuEdit, "mnuExtractTo", tr("E&xtract to..."), &frmMain::mnuExtractTo_Click);
    mnuExtractAllTo = AddItem(mnuEdit, "mnuExtractAllTo", tr("Ex&tract All to..."), &frmMain::mnuExtractAllTo_Click);
    for (QAction* item : {mnuExtract, mnuExtractAll, mnuExtractTo, mnuExtractAllTo})
        item->setEnabled(false);

    mnuOpt = addMenu("mnuOpt", tr("&Options"));
    mnuOptions = AddItem(mnuOpt, "mnuOptions", tr("&Preferences..."), &frmMain::mnuOptions_Click);
    mnuOptions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    mnuInfo = addMenu("mnuInfo", tr("&?"));
    mnuAbout = AddItem(mnuInfo, "mnuAbout", tr("&About..."), &frmMain::mnuAbout_Click);
}

// --- the entry list ---------------------------------------------------------

int frmMain::ListIndex() const
{
    const QModelIndexList selected = lstFiles->selectionModel()->selectedIndexes();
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
    if (event->type() == QEvent::WindowActivate)
        Run([this] { Form_Activate(); });
    return QMainWindow::event(event);
}

void frmMain::showEvent(QShowEvent* event)
{
    m_bUnloaded = false;
    if (!m_bPlaced) {
        // Centred on the screen the first time it is shown.
        m_bPlaced = true;
        if (const QScreen* screen = this->screen()) {
            QRect place = frameGeometry();
            place.moveCenter(screen->availableGeometry().center());
            move(place.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    Run([this] { Form_Unload(); });
    event->accept();
    m_bUnloaded = true;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstFiles->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const Qt::KeyboardModifiers modifiers = mouse->modifiers();
        const int shift = (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0)
                          | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
                          | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
        const QPoint place = lstFiles->viewport()->mapTo(lstFiles, mouse->position().toPoint());
        const Qt::MouseButton button = mouse->button();
        const QPointer<frmMain> self(this);
        Run([&] { lstFiles_MouseUp(button, shift, place.x(), place.y()); });
        if (!self)
            return true; // the handler ended the window and its list
    }
    return QMainWindow::eventFilter(watched, event);
}

// Reads the default extract folder stored by the last run, and forgets it
// when it is no longer a folder.
void frmMain::Form_Load()
{
    modMain::sDefaultPath = modSettings::GetSetting(BuildInfo::kProgramTitle, "Options", "DefaultPath", "");
    if (!modMain::sDefaultPath.empty() && !QFileInfo(FromUtf8(modMain::sDefaultPath)).isDir())
        modMain::sDefaultPath.clear();
}

// A click on the splash window's link is answered here, once the main window
// is active; the splash window goes at the first activation.
void frmMain::Form_Activate()
{
    if (modMain::bHyperLinkClicked != 0) {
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
            ReportFailure(QString::fromUtf8(failure.what()));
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
    if (m_frmModEdit == nullptr)
        m_frmModEdit = new frmModEdit(this); // a window of its own, hidden
    return m_frmModEdit;
}

void frmMain::AddModText(const std::string& sText) { ModEdit()->AddText(FromUtf8(sText)); }

// Rewrites the editor's text from the whole list, each line ended by CR LF.
void frmMain::RefreshModEdit()
{
    ModEdit()->SetText(QString());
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
    const std::string entry = ListItem(position).toStdString();

    if (shift == 0) {
        auto line = std::make_shared<clsModLine>();
        line->bComplete(0);
        // The archive file's name as it is now: "" when no plain file is
        // there any more.
        const QFileInfo archive(FromUtf8(m_sArchivePath));
        const std::string fileName = archive.isFile() ? archive.fileName().toStdString() : std::string();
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
        message = QString::fromUtf8(failure.what());
    } catch (...) {
        message = tr("The command failed for an unknown reason.");
    }
    if (self)
        self->ReportFailure(message);
    else
        QMessageBox(QMessageBox::Critical, ProgramTitle(), message, QMessageBox::Ok).exec();
}

void frmMain::ReportFailure(const QString& message)
{
    SetBusy(false);
    QMessageBox box(QMessageBox::Critical, ProgramTitle(), message, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void frmMain::SetBusy(bool busy)
{
    if (busy) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
        m_title->Flush(); // a command's last title shows when it ends
    }
}

void frmMain::SetExtractDefaultItems()
{
    const bool enabled = !modMain::sDefaultPath.empty() && !oArchive()->sFileName().empty() && ListCount() > 0;
    mnuExtract->setEnabled(enabled);
    mnuExtractAll->setEnabled(enabled);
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
    if (ListCount() > 0) {
        lstFiles->setEnabled(true);
        mnuExtractTo->setEnabled(true);
        mnuExtractAllTo->setEnabled(true);
        SetExtractDefaultItems();
        lstFiles->selectionModel()->setCurrentIndex(m_entries->index(0), QItemSelectionModel::ClearAndSelect);
    } else {
        lstFiles->setEnabled(false);
        mnuExtractTo->setEnabled(false);
        mnuExtractAllTo->setEnabled(false);
        mnuExtract->setEnabled(false);
        mnuExtractAll->setEnabled(false);
    }
    SetBusy(false);
    lblOpened->setText(FromUtf8(m_sArchivePath));
    setWindowTitle(ProgramTitle());
}

void frmMain::mnuQuit_Click()
{
    close(); // runs Form_Unload, which stores the setting and ends the program
    QCoreApplication::quit();
}

template <class Work>
void frmMain::WhileBusy(Work&& work)
{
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
    if (folder.empty() || !self)
        return std::string();
    return folder + modMain::kSeparator; // appended also to a root
}

void frmMain::mnuExtract_Click()
{
    WhileBusy([this] {
        const int position = ListIndex();
        if (position >= 0)
            oArchive()->ExtractFile(position + 1, modMain::sDefaultPath, std::string());
    });
}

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
    if (sWhere.empty())
        return;
    WhileBusy([this, &sWhere] {
        // The selection as it is now that the picker has closed.
        const int position = ListIndex();
        if (position >= 0)
            oArchive()->ExtractFile(position + 1, sWhere, std::string());
    });
}

void frmMain::mnuExtractAllTo_Click()
{
    const std::string sWhere = PickTarget("Choose a path to extract all files in this .BAR");
    if (sWhere.empty())
        return;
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
        SetExtractDefaultItems();
}

void frmMain::mnuAbout_Click()
{
    // Lines end in CR LF; the text itself does not end in a line break.
    const QString text = QStringLiteral("%1 v%2.%3.%4\r\n\r\n")
                             .arg(ProgramTitle())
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
