#include "tests/app/support/TestSettings.h"

#include <QtTest>
#include "app/clsModLine.h"
#include "app/frmModEdit.h"

#include <QPlainTextEdit>
#include <QScrollBar>

class ModEditTest : public QObject {
    Q_OBJECT
private slots:
    void newLineIsEmptyAndIncomplete()
    {
        clsModLine line;
        QCOMPARE(line.sString(), std::string());
        QCOMPARE(int(line.bComplete()), 0);
        line.sString("*a.bar\\x[->]");
        line.bComplete(-1);
        QCOMPARE(line.sString(), std::string("*a.bar\\x[->]"));
        QCOMPARE(int(line.bComplete()), -1);
    }

    void windowIsTheHiddenFixedEditor()
    {
        frmModEdit form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Mod Edit"));
        QCOMPARE(form.size(), QSize(692, 259));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form.isVisible());
        QPlainTextEdit* txt = form.txtEdit();
        QCOMPARE(txt->geometry(), QRect(4, 4, 681, 249));
        QCOMPARE(txt->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(txt->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(txt->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!txt->isReadOnly());
        QCOMPARE(txt->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(txt->font().pointSizeF(), 8.25);
    }

    // Text goes in and comes out with CR LF line breaks exactly; the caret
    // follows every change to the end.
    void addTextAppendsAndKeepsTheCaretAtTheEnd()
    {
        frmModEdit form;
        form.AddText(QStringLiteral("*a.bar\\one[->]\r\n"));
        QCOMPARE(form.Text(), QStringLiteral("*a.bar\\one[->]\r\n"));
        QVERIFY(form.txtEdit()->textCursor().atEnd());
        form.AddText(QStringLiteral("*a.bar\\two[->]three\r\n"));
        QCOMPARE(form.Text(), QStringLiteral("*a.bar\\one[->]\r\n*a.bar\\two[->]three\r\n"));
        QVERIFY(form.txtEdit()->textCursor().atEnd());

        // A change made elsewhere, with the caret moved away first.
        QTextCursor start = form.txtEdit()->textCursor();
        start.setPosition(0);
        form.txtEdit()->setTextCursor(start);
        form.SetText(QStringLiteral("x\r\ny"));
        QCOMPARE(form.Text(), QStringLiteral("x\r\ny"));
        QVERIFY(form.txtEdit()->textCursor().atEnd());
        form.SetText(QString());
        QCOMPARE(form.Text(), QString());
    }
};

QTEST_MAIN(ModEditTest)
#include "modedit_test.moc"
