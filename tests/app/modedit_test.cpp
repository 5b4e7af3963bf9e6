// The mod-line editor window on its own: never shown, not wrapping its
// lines, with the caret at the end after every change.

#include "app/frmModEdit.h"

#include "tests/app/support/TestSettings.h"

#include <QPlainTextEdit>
#include <QtTest>

class ModEditTest : public QObject {
    Q_OBJECT

    static QPlainTextEdit* TextBox(frmModEdit& form)
    {
        return form.findChild<QPlainTextEdit*>(QStringLiteral("txtEdit"));
    }

private slots:
    void windowIsTheHiddenFixedEditor()
    {
        frmModEdit form;
        QCOMPARE(form.objectName(), QStringLiteral("frmModEdit"));
        QVERIFY(form.isWindow());
        QCOMPARE(form.windowTitle(), QStringLiteral("Mod Edit"));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form.isVisible());
        QPlainTextEdit* txt = TextBox(form);
        QVERIFY(txt != nullptr);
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
        QPlainTextEdit* txt = TextBox(form);
        form.AddText(QStringLiteral("*a.bar\\one[->]\r\n"));
        QCOMPARE(form.Text(), QStringLiteral("*a.bar\\one[->]\r\n"));
        QVERIFY(txt->textCursor().atEnd());
        form.AddText(QStringLiteral("*a.bar\\two[->]three\r\n"));
        QCOMPARE(form.Text(), QStringLiteral("*a.bar\\one[->]\r\n*a.bar\\two[->]three\r\n"));
        QVERIFY(txt->textCursor().atEnd());

        // A change made elsewhere, with the caret moved away first.
        QTextCursor start = txt->textCursor();
        start.setPosition(0);
        txt->setTextCursor(start);
        form.SetText(QStringLiteral("x\r\ny"));
        QCOMPARE(form.Text(), QStringLiteral("x\r\ny"));
        QVERIFY(txt->textCursor().atEnd());
        form.SetText(QString());
        QCOMPARE(form.Text(), QString());
    }
};

QTEST_MAIN(ModEditTest)
#include "modedit_test.moc"
