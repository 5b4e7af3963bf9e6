#include "app/frmOptions.h"

#include "app/Controls.h"
#include "app/Theme.h"
#include "app/WindowLayout.h"
#include "app/modMain.h"
#include "platform/Utf8.h"
#include "platform/modBrowseDir.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

namespace Layout = WindowLayout::Options;

// The parchment of the text box and of the button faces.
void Paint(QWidget* control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, Theme::kParchment);
    palette.setColor(QPalette::Button, Theme::kParchment);
    control->setPalette(palette);
}

template <class Control>
Control* Place(Control* control, const WindowLayout::Place& place)
{
    control->setObjectName(QString::fromLatin1(place.name));
    control->setGeometry(place.rect);
    return control;
}

QPushButton* Button(const WindowLayout::Place& place, const QString& caption, QWidget* parent)
{
    auto* button = Place(new FaceButton(caption, parent), place);
    // OK stays the default button whichever control has the focus; Enter on
    // a focused button presses that button (keyPressEvent).
    button->setAutoDefault(false);
    // The face's own palette, so that the edges are shades of the parchment.
    button->setPalette(QPalette(Theme::kParchment));
    Paint(button);
    return button;
}

} // namespace

frmOptions::frmOptions(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(Layout::kClient.size);
    setModal(true);
    setFont(Theme::FormFont());
    CentreOnFirstShow(this, [this] { return parentWidget() != nullptr ? parentWidget()->frameGeometry() : ScreenArea(this); });
    auto* background = new Picture(QString::fromLatin1(Layout::kClient.picture), false, this);
    background->setGeometry(QRect(QPoint(0, 0), Layout::kClient.size));
    AddFramePictures(this, Layout::kClient.size);

    m_cmdDone = Button(Layout::kDone, QStringLiteral("OK"), this);
    m_cmdDone->setDefault(true);
    m_cmdDone->setEnabled(false);
    m_cmdCancel = Button(Layout::kCancel, QStringLiteral("Cancel"), this);

    m_Label1 = Place(new QLabel(QStringLiteral("Default extract directory :"), this), Layout::kLabel1);
    // As wide as the text needs, should the font at hand be wider than the
    // one the dialog was drawn for.
    m_Label1->resize(std::max(Layout::kLabel1.rect.width(), m_Label1->sizeHint().width()), Layout::kLabel1.rect.height());
    m_Label1->setAutoFillBackground(false);

    m_txtPath = Place(new QLineEdit(this), Layout::kPath);
    m_txtPath->setReadOnly(true);
    m_txtPath->setAccessibleName(QStringLiteral("Default extract directory"));
    Paint(m_txtPath);
    m_Label1->setBuddy(m_txtPath);

    m_cmdBrowse = Button(Layout::kBrowse, QStringLiteral("..."), this);
    m_cmdBrowse->setAccessibleName(QStringLiteral("Browse for the default extract folder"));

    setTabOrder(m_cmdDone, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_txtPath);
    setTabOrder(m_txtPath, m_cmdBrowse);

    connect(m_txtPath, &QLineEdit::textChanged, this, &frmOptions::txtPath_Change);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmOptions::cmdBrowse_Click);
    connect(m_cmdDone, &QPushButton::clicked, this, &frmOptions::cmdDone_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    Form_Load();
}

void frmOptions::Form_Load() { m_txtPath->setText(FromUtf8(modMain::sDefaultPath)); }

void frmOptions::txtPath_Change() { m_cmdDone->setEnabled(!m_txtPath->text().isEmpty()); }

void frmOptions::cmdBrowse_Click()
{
    const std::string sPath = modBrowseDir::BrowseFolder("Choose a default path for file extraction", this);
    if (sPath.empty())
        return;
    m_txtPath->setText(FromUtf8(sPath + modMain::kSeparator));
}

void frmOptions::cmdDone_Click()
{
    modMain::sDefaultPath = ToUtf8(m_txtPath->text());
    accept();
}

void frmOptions::cmdCancel_Click() { reject(); }

// Enter presses the button that has the focus, as on the home platform;
// with the focus elsewhere it presses OK, the default button, when OK is
// enabled. Esc is the dialog's own Cancel.
void frmOptions::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused != nullptr && focused->isEnabled()) {
            focused->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_cmdDone->isEnabled())
        m_cmdDone->setFocus(Qt::TabFocusReason);
    else
        m_cmdCancel->setFocus(Qt::TabFocusReason);
}
