/*
 * Shows a bordered picture window that hands over to the main window through the showMain
 * callback. The timer, a click on the window and a click on the address all end in timTimer_Timer,
 * which only hides the window; it stays loaded, and reachable through g_loaded, until Unload or
 * the destructor.
 */
#include "app/frmSplash.h"

#include "app/BuildInfo.h"
#include "app/Controls.h"
#include "app/Theme.h"
#include "app/WindowLayout.h"
#include "app/modMain.h"

#include <QTimer>

namespace {

frmSplash* g_loaded = nullptr;

namespace Layout = WindowLayout::Splash;

} // namespace

frmSplash::frmSplash(const QString& sWebAddress, std::function<void()> showMain, QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_showMain(std::move(showMain))
    , m_timTimer(new QTimer(this))
{
    g_loaded = this;
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(BuildInfo::ProgramTitle());
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setLineWidth(Layout::kBorder);
    // The border is added on all four sides so the client keeps its full size: a border of 2 would
    // turn 300 by 200 into 304 by 204.
    setFixedSize(Layout::kClient.size.grownBy(QMargins(Layout::kBorder, Layout::kBorder, Layout::kBorder, Layout::kBorder)));
    CentreOnFirstShow(this, [this] { return ScreenArea(this); });

    // The client area, filled by the picture from its top-left corner.
    auto* client = new Picture(QString::fromLatin1(Layout::kClient.picture), false, this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(QRect(QPoint(Layout::kBorder, Layout::kBorder), Layout::kClient.size));
    client->setFont(Theme::FormFont());
    OnClick(this, [this] { Form_Click(); });

    m_lblHyperLink = new LinkLabel(sWebAddress, Theme::kSplashLinkText, [this] { lblHyperLink_Click(); }, client);
    m_lblHyperLink->setObjectName(QString::fromLatin1(Layout::kHyperLink.name));
    m_lblHyperLink->setGeometry(Layout::kHyperLink.rect);

    m_timTimer->setObjectName(QStringLiteral("timTimer"));
    m_timTimer->setInterval(5000);
    connect(m_timTimer, &QTimer::timeout, this, &frmSplash::timTimer_Timer);
    m_timTimer->start();
}

frmSplash::~frmSplash()
{
    if (g_loaded == this)
        g_loaded = nullptr;
}

frmSplash* frmSplash::Loaded() { return g_loaded; }

void frmSplash::Unload()
{
    if (g_loaded != this)
        return;
    // Cleared before the deferred deletion, so Loaded() never returns a window that is waiting to
    // be deleted, and a second call stops at the check above.
    g_loaded = nullptr;
    m_timTimer->stop();
    hide();
    deleteLater();
}

void frmSplash::timTimer_Timer()
{
    // The timer repeats by default, so without this it would call showMain again at the next
    // interval, even after a click.
    m_timTimer->stop();
    if (m_showMain)
        m_showMain();
    hide();
}

void frmSplash::Form_Click() { timTimer_Timer(); }

void frmSplash::lblHyperLink_Click()
{
    Form_Click();
    modMain::bHyperLinkClicked = -1;
}
