// Mouse releases over the entry list build and complete mod lines, written
// into the hidden editor window.

#include "app/frmMain.h"
#include "app/frmModEdit.h"
#include "app/modMain.h"
#include "platform/Utf8.h"

#include "tests/app/support/TestSettings.h"
#include "tests/app/support/WindowTest.h"

#include "archive/clsArchive.h"

#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

class ModLinesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;

    std::string Archive(const std::string& name, const Entries& entries) const
    {
        const std::string path = ToUtf8(dir.filePath(FromUtf8(name)));
        WriteArchive(path, entries);
        return path;
    }

    QListView* List() const { return window->findChild<QListView*>(QStringLiteral("lstFiles")); }
    frmModEdit* Editor() const { return window->findChild<frmModEdit*>(); }
    QPlainTextEdit* TextBox() const { return Editor()->findChild<QPlainTextEdit*>(QStringLiteral("txtEdit")); }
    QString Text() const { return Editor() ? Editor()->Text() : QStringLiteral("<no editor>"); }

    void Select(int row) { List()->setCurrentIndex(List()->model()->index(row, 0)); }

    // A release over the list, away from the selected row: it is the
    // selection, not the row under the pointer, that counts.
    void Release(Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(List()->viewport(), button, modifiers, QPoint(5, 200));
    }

    void OpenABar() { OpenArchive(*window, Archive("a.bar", {{"one", "1"}, {"dir\\two", "2"}, {"three", "3"}})); }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        TestSettings::FreshFolder();
        oArchive(nullptr);
        window = std::make_unique<frmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OpenABar();
    }

    void cleanup()
    {
        window.reset();
        oArchive(nullptr);
    }

    void releaseBuildsALine()
    {
        QVERIFY(Editor() == nullptr); // loaded on first use only
        Select(1);
        Release();
        QVERIFY(Editor() != nullptr);
        QVERIFY(!Editor()->isVisible());
        QVERIFY(Editor()->isWindow());
        QCOMPARE(Text(), "*a.bar\\dir\\two[->]" + CRLF);
        QVERIFY(TextBox()->textCursor().atEnd());
    }

    void equalLinesStandSideBySide()
    {
        Select(0);
        Release();
        Release();
        QCOMPARE(Text(), "*a.bar\\one[->]" + CRLF + "*a.bar\\one[->]" + CRLF);
    }

    // Shift completes the oldest incomplete line only, appending the name
    // directly; the next Shift release completes the next one.
    void shiftCompletesTheOldestIncompleteLine()
    {
        Select(0);
        Release();
        Select(1);
        Release();
        Select(2);
        Release(Qt::ShiftModifier);
        QCOMPARE(Text(), "*a.bar\\one[->]three" + CRLF + "*a.bar\\dir\\two[->]" + CRLF);
        Select(0);
        Release();
        Release(Qt::ShiftModifier);
        QCOMPARE(Text(), "*a.bar\\one[->]three" + CRLF + "*a.bar\\dir\\two[->]one" + CRLF + "*a.bar\\one[->]" + CRLF);
        QVERIFY(TextBox()->textCursor().atEnd());
    }

    // With no incomplete line, Shift changes nothing but still rewrites the
    // editor (loading it, empty, the first time).
    void shiftWithNothingToComplete()
    {
        Release(Qt::ShiftModifier);
        QVERIFY(Editor() != nullptr);
        QCOMPARE(Text(), QString());

        Release();
        Release(Qt::ShiftModifier);
        const QString complete = "*a.bar\\one[->]one" + CRLF;
        QCOMPARE(Text(), complete);
        Editor()->SetText(QStringLiteral("edited by hand"));
        Release(Qt::ShiftModifier);
        QCOMPARE(Text(), complete);
    }

    // Ctrl or Alt, with or without Shift, does nothing and leaves the
    // editor's text alone.
    void otherModifiersDoNothing_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Shift+Ctrl") << (Qt::ShiftModifier | Qt::ControlModifier);
        QTest::newRow("Shift+Alt") << (Qt::ShiftModifier | Qt::AltModifier);
        QTest::newRow("Ctrl+Alt") << (Qt::ControlModifier | Qt::AltModifier);
    }

    void otherModifiersDoNothing()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Release(modifiers);
        QVERIFY(Editor() == nullptr);
        Release();
        Editor()->SetText(QStringLiteral("edited by hand"));
        Release(modifiers);
        QCOMPARE(Text(), QStringLiteral("edited by hand"));
        Release(Qt::ShiftModifier); // the line is still incomplete
        QCOMPARE(Text(), "*a.bar\\one[->]one" + CRLF);
    }

    void everyButtonActs_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void everyButtonActs()
    {
        QFETCH(Qt::MouseButton, button);
        Select(2);
        Release({}, button);
        Release(Qt::ShiftModifier, button);
        QCOMPARE(Text(), "*a.bar\\three[->]three" + CRLF);
    }

    void noSelectionDoesNothing()
    {
        Release();
        List()->selectionModel()->clearSelection();
        QCOMPARE(window->ListIndex(), -1);
        Editor()->SetText(QStringLiteral("edited by hand"));
        Release();
        Release(Qt::ShiftModifier);
        QCOMPARE(Text(), QStringLiteral("edited by hand"));
    }

    // Lines stay across File > Open: an old incomplete line takes an entry
    // of the new archive, and new lines name the new archive's file.
    void linesAcrossTwoArchives()
    {
        Select(1);
        Release();
        OpenArchive(*window, Archive("b.bar", {{"x\\y.dat", "9"}}));
        Release(Qt::ShiftModifier);
        Release();
        QCOMPARE(Text(), "*a.bar\\dir\\two[->]x\\y.dat" + CRLF + "*b.bar\\x\\y.dat[->]" + CRLF);
    }

    // The archive file's name is looked up at each new line: gone, it is "".
    void archiveFileRemovedMeanwhile()
    {
        Release();
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("a.bar"))));
        Release();
        QCOMPARE(Text(), "*a.bar\\one[->]" + CRLF + "*\\one[->]" + CRLF);
    }
};

QTEST_MAIN(ModLinesTest)
#include "modlines_test.moc"
