#include "app/frmSplash.h"

#include "app/BuildInfo.h"
#include "app/Controls.h"
#include "app/modMain.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace {

frmSplash* g_loaded = nullptr;

constexpr int kClientWidth = 299;
constexpr int kClientHeight = 200;
constexpr int kBorder = 2;

} // namespace

frmSplash::frmSplash(const QString& sWebAddress, std::function<void()> showMain, QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_showMain(std::move(showMain))
    , m_timTimer(new QTimer(this))
{
    // The client area, filled by the picture from its top-left corner.
    auto* client = new Picture(QStringLiteral(":/splash.svg"), false, this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(kBorder, kBorder, kClientWidth, kClientHeight);
    m_lblHyperLink = new QLabel(sWebAddress, client);

    g_loaded = this;
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString::fromLatin1(BuildInfo::kProgramTitle));
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setLineWidth(kBorder);
    setFixedSize(kClientWidth + 2 * kBorder, kClientHeight + 2 * kBorder);

    m_lblHyperLink->setObjectName(QStringLiteral("lblHyperLink"));
    m_lblHyperLink->setGeometry(148, 180, 257, 17);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setUnderline(true);
    m_lblHyperLink->setFont(font);
    QPalette palette = m_lblHyperLink->palette();
    palette.setColor(QPalette::WindowText, QColor(192, 192, 192));
    m_lblHyperLink->setPalette(palette);
    m_lblHyperLink->setAutoFillBackground(false);
    m_lblHyperLink->setCursor(HandCursor());
    m_lblHyperLink->installEventFilter(this);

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
    g_loaded = nullptr;
    m_timTimer->stop();
    hide();
    deleteLater();
}

void frmSplash::timTimer_Timer()
{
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

void frmSplash::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = frameGeometry();
            area.moveCenter(screen->availableGeometry().center());
            move(area.topLeft());
        }
    }
    QFrame::showEvent(event);
}

// A click is a press and a release of the left button on the same control.
void frmSplash::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedOn = this;
    QFrame::mousePressEvent(event);
}

void frmSplash::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = event->button() == Qt::LeftButton && m_pressedOn == this && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressedOn = nullptr;
    if (click)
        Form_Click();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblHyperLink) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressedOn = m_lblHyperLink;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click = mouse->button() == Qt::LeftButton && m_pressedOn == m_lblHyperLink
                               && m_lblHyperLink->rect().contains(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton)
                m_pressedOn = nullptr;
            if (click)
                lblHyperLink_Click();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
