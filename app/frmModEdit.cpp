/*
 * Wraps one plain-text box in a fixed-size tool window and passes text in and out of it. AddText
 * and SetText change the box, and its textChanged signal then runs txtEdit_Change, as does typing.
 */
#include "app/frmModEdit.h"

#include <QFont>
#include <QTextCursor>

frmModEdit::frmModEdit(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_txtEdit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmModEdit"));
    setWindowTitle(QStringLiteral("Mod Edit"));
    setFixedSize(692, 259);

    m_txtEdit->setObjectName(QStringLiteral("txtEdit"));
    m_txtEdit->setGeometry(4, 4, 681, 249);
    m_txtEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtEdit->setReadOnly(false);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::Monospace);
    m_txtEdit->setFont(font);

    connect(m_txtEdit, &QPlainTextEdit::textChanged, this, &frmModEdit::txtEdit_Change);
}

void frmModEdit::AddText(const QString& sText)
{
    // A cursor of its own on the document makes the text land at the end, wherever the box's caret
    // or selection is.
    QTextCursor cursor(m_txtEdit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(sText);
}

QString frmModEdit::Text() const
{
    QString text = m_txtEdit->toPlainText();
    // toPlainText separates lines with a bare LF, so "a\nb" leaves here as "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void frmModEdit::SetText(const QString& sText) { m_txtEdit->setPlainText(sText); }

// After every change the caret stands at the end of the text.
void frmModEdit::txtEdit_Change()
{
    // Moving the caret leaves the text alone, so this does not raise textChanged again.
    QTextCursor cursor = m_txtEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_txtEdit->setTextCursor(cursor);
}
