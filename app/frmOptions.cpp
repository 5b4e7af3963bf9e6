#include "app/frmOptions.h"

#include "app/Controls.h"
#include "platform/modBrowseDir.h"
#include "app/modMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

const QColor kControlBackground(228, 205, 122);

void Paint(QWidget* control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, kControlBackground);
    palette.setColor(QPalette::Button, kControlBackground);
    control->setPalette(palette);
}

QPushButton* Button(const QString& name, const QString& caption, const QRect& place, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    Paint(button);
    return button;
}

} // namespace

frmOptions::frmOptions(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(433, 117);
    setModal(true);
    auto* background = new Picture(QStringLiteral(":/options-background.svg"), false, this);
    background->setGeometry(0, 0, 433, 117);
    AddFramePictures(this, 433, 117);

    m_cmdDone = Button(QStringLiteral("cmdDone"), QStringLiteral("OK"), QRect(216, 72, 77, 29), this);
    m_cmdDone->setDefault(true);
    m_cmdDone->setEnabled(false);
    m_cmdCancel = Button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QRect(136, 72, 77, 29), this);

    m_Label1 = new QLabel(QStringLiteral("Default extract directory :"), this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    // 125 pixels wide, or as wide as the text needs in the font at hand.
    m_Label1->setGeometry(16, 20, std::max(125, m_Label1->sizeHint().width()), 17);
    m_Label1->setAutoFillBackground(false);

    m_txtPath = new QLineEdit(this);
    m_txtPath->setObjectName(QStringLiteral("txtPath"));
    m_txtPath->setGeometry(16, 40, 369, 21);
    m_txtPath->setReadOnly(true);
    Paint(m_txtPath);

    m_cmdBrowse = Button(QStringLiteral("cmdBrowse"), QStringLiteral("..."), QRect(388, 40, 25, 21), this);

    setTabOrder(m_cmdDone, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_txtPath);
    setTabOrder(m_txtPath, m_cmdBrowse);

    connect(m_txtPath, &QLineEdit::textChanged, this, &frmOptions::txtPath_Change);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmOptions::cmdBrowse_Click);
    connect(m_cmdDone, &QPushButton::clicked, this, &frmOptions::cmdDone_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    Form_Load();
}

void frmOptions::Form_Load() { m_txtPath->setText(QString::fromStdString(modMain::sDefaultPath)); }

void frmOptions::txtPath_Change() { m_cmdDone->setEnabled(!m_txtPath->text().isEmpty()); }

void frmOptions::cmdBrowse_Click()
{
    const std::string sPath = modBrowseDir::BrowseFolder("Choose a default path for file extraction", this);
    if (sPath.empty())
        return;
    m_txtPath->setText(QString::fromStdString(sPath + modMain::kSeparator));
}

void frmOptions::cmdDone_Click()
{
    modMain::sDefaultPath = m_txtPath->text().toStdString();
    accept();
}

void frmOptions::cmdCancel_Click() { reject(); }

void frmOptions::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        if (const QWidget* owner = parentWidget()) {
            QRect area = frameGeometry();
            area.moveCenter(owner->frameGeometry().center());
            move(area.topLeft());
        }
    }
    QDialog::showEvent(event);
    if (m_cmdDone->isEnabled())
        m_cmdDone->setFocus(Qt::TabFocusReason);
    else
        m_cmdCancel->setFocus(Qt::TabFocusReason);
}
