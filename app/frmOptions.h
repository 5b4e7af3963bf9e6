#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The preferences dialog: shows the default extract folder, lets the user
// pick another one with the folder picker, and stores it in
// modMain::sDefaultPath on OK. Cancel, Esc or any other way of closing it
// leaves modMain::sDefaultPath as it was.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void txtPath_Change();
    void cmdBrowse_Click();
    void cmdDone_Click();
    void cmdCancel_Click();

    QPushButton* m_cmdDone;
    QPushButton* m_cmdCancel;
    QLabel* m_Label1;
    QLineEdit* m_txtPath;
    QPushButton* m_cmdBrowse;
};
