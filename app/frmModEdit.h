#pragma once

#include <QPlainTextEdit>
#include <QWidget>

// The mod-line editor: one multi-line text box holding the mod-line list.
// It is loaded, hidden, on first use and never shown.
class frmModEdit : public QWidget {
    Q_OBJECT
public:
    explicit frmModEdit(QWidget* parent = nullptr);

    // Appends sText at the end of the text box's text.
    void AddText(const QString& sText);

    // The text box's whole text, every line break as CR LF.
    QString Text() const;
    // Replaces the text box's whole text; CR LF, CR and LF all break lines.
    void SetText(const QString& sText);

private:
    void txtEdit_Change();

    QPlainTextEdit* m_txtEdit;
};
