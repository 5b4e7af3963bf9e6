// The shell dialogs and the opening of the web address: the path cleaning,
// the test seams, and the real dialogs answered from a timer.

#include "platform/modBrowseDir.h"
#include "platform/modHyperlink.h"
#include "platform/Utf8.h"

#include "tests/app/support/WindowTest.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <string>

// QDesktopServices finds a URL handler's slot by its name, so this has to be a QObject with a slot
// that takes a QUrl. It only collects the addresses and opens nothing.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The owner widget lives as long as the test object and serves every test as the parent of its
// dialogs, which lets the tests check that the parent is passed through.
class PlatformTest : public QObject {
    Q_OBJECT

    QWidget owner;

private slots:
    void init()
    {
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }

    void cleanup()
    {
        // The seams stay set between tests, and those set below capture local variables by
        // reference. They are removed here because cleanup() runs even when a test has failed and
        // returned early.
        modBrowseDir::SetBrowseFolderSeam({});
        modBrowseDir::SetOpenDialogSeam({});
        modHyperlink::SetOpenHyperlinkSeam({});
    }

    void cleanPathDropsOnlyCodesZeroAndSixteen_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("clean");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        // The length is given explicitly, because a QByteArray built from a plain C string would
        // end at the first zero and the row would test an empty path.
        QTest::newRow("zeros only") << QByteArray("\0\0\0", 3) << QByteArray("");
        QTest::newRow("code 16 anywhere") << QByteArray("\x10/a\x10/b.bar\x10") << QByteArray("/a/b.bar");
        // The literal holds 8 bytes including the zero in the middle; dropping that one leaves the
        // 7 bytes of "/ab.bar".
        QTest::newRow("zero inside") << QByteArray("/a\0b.bar", 8) << QByteArray("/ab.bar");
        // Codes 17 and 15 are the neighbours of 16, so this row fails if a whole range of control
        // codes is dropped. The spaces at both ends show that nothing is trimmed.
        QTest::newRow("spaces and others stay") << QByteArray(" /a b/\x11\x0f\x7f.bar ")
                                                << QByteArray(" /a b/\x11\x0f\x7f.bar ");
        // The bytes of a multi-byte UTF-8 character are all 0x80 or higher, so dropping the codes
        // 0 and 16 byte by byte cannot damage one.
        QTest::newRow("non-ASCII stays") << QByteArray("/caf\xc3\xa9/\xe2\x82\xac.bar")
                                         << QByteArray("/caf\xc3\xa9/\xe2\x82\xac.bar");
    }
    void cleanPathDropsOnlyCodesZeroAndSixteen()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, clean);
        const std::string result = modBrowseDir::CleanPath(path.toStdString());
        QCOMPARE(QByteArray::fromStdString(result), clean);
    }

    void seamsAnswerInPlaceOfTheDialogs()
    {
        std::string prompt, title, filter;
        QWidget* browseOwner = nullptr;
        QWidget* openOwner = nullptr;
        modBrowseDir::SetBrowseFolderSeam([&](const std::string& p, QWidget* o) {
            prompt = p;
            browseOwner = o;
            return std::string("/picked");
        });
        modBrowseDir::SetOpenDialogSeam([&](const std::string& t, const std::string& f, QWidget* o) {
            title = t;
            filter = f;
            openOwner = o;
            // The 11 bytes are "/dir", code 16 and "/a.bar". OpenDialog must return the 10 that
            // remain after cleaning.
            return std::string("/dir\x10/a.bar", 11);
        });
        std::string url;
        modHyperlink::SetOpenHyperlinkSeam([&](const std::string& u) { url = u; });

        QCOMPARE(modBrowseDir::BrowseFolder("Pick one", &owner), std::string("/picked"));
        QCOMPARE(prompt, std::string("Pick one"));
        QCOMPARE(browseOwner, &owner);

        // The open-file dialog's result is cleaned also when a test gives it.
        QCOMPARE(modBrowseDir::OpenDialog("Title", "*.bar", &owner), std::string("/dir/a.bar"));
        QCOMPARE(title, std::string("Title"));
        QCOMPARE(filter, std::string("*.bar"));
        QCOMPARE(openOwner, &owner);

        modHyperlink::OpenHyperlink("https://example.org/x");
        QCOMPARE(url, std::string("https://example.org/x"));
    }

    void openDialogOffersOneFileTypeFromTheProgramFolder_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("a name typed for a file that does not exist") << true;
        QTest::newRow("cancel") << false;
    }
    void openDialogOffersOneFileTypeFromTheProgramFolder()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        // The accented letter in the name has to survive the way from UTF-8 into the dialog and
        // back out.
        const QString typed = dir.filePath(FromUtf8("not there \xc3\xa9.bar"));
        QString windowTitle, directory;
        QStringList filters;
        // The starting value differs from the expected AnyFile, so the comparison fails if the
        // callback never saw the dialog.
        QFileDialog::FileMode mode = QFileDialog::Directory;
        QWidget* parent = nullptr;
        bool modal = false;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog == nullptr) {
                // Any other modal window is closed so that the blocked call can return. The
                // recorded values then keep their starting state and the comparisons below fail.
                w->close();
                return;
            }
            windowTitle = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            mode = dialog->fileMode();
            parent = dialog->parentWidget();
            modal = dialog->isModal();
            if (accept) {
                dialog->selectFile(typed);
                // The cast is needed because accept() is protected in QFileDialog but public in
                // QDialog. The call is virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the Open button does
            } else {
                dialog->reject();
            }
        });

        const std::string result = modBrowseDir::OpenDialog("Choose a .bar file", "*.bar", &owner);

        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(windowTitle, QStringLiteral("Choose a .bar file"));
        QCOMPARE(directory, QDir(QCoreApplication::applicationDirPath()).absolutePath());
        QCOMPARE(filters, QStringList{QStringLiteral("(*.bar)")});
        // AnyFile is what lets the typed name through: with ExistingFile the dialog would refuse a
        // file that is not there and stay open.
        QCOMPARE(mode, QFileDialog::AnyFile);
        QCOMPARE(parent, &owner);
        QVERIFY(modal);
        QCOMPARE(FromUtf8(result), accept ? QDir::toNativeSeparators(typed) : QString());
    }

    void browseFolderOffersOnlyFolders_data()
    {
        QTest::addColumn<QString>("pick"); // "" cancels
        QTest::addColumn<QString>("expected");
        const QString temp = QDir::cleanPath(QDir::tempPath());
        QTest::newRow("a folder") << temp << temp;
        // A root folder already ends in its separator, and removing that would leave an empty
        // string, which means cancelled.
        QTest::newRow("the root keeps its separator") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("cancel") << QString() << QString();
    }
    void browseFolderOffersOnlyFolders()
    {
        QFETCH(QString, pick);
        QFETCH(QString, expected);
        QString windowTitle;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool dirsOnly = false;
        QWidget* parent = nullptr;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog == nullptr) {
                w->close();
                return;
            }
            windowTitle = dialog->windowTitle();
            mode = dialog->fileMode();
            dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
            parent = dialog->parentWidget();
            if (pick.isEmpty()) {
                dialog->reject();
            } else {
                // The dialog is moved to the folder first and the folder is then selected in it,
                // so accepting returns the pick itself and not the folder where the dialog
                // happened to start.
                dialog->setDirectory(pick);
                dialog->selectFile(pick);
                static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the Open button does
            }
        });

        const std::string result = modBrowseDir::BrowseFolder("Choose a path to extract this file", &owner);

        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(windowTitle, QStringLiteral("Choose a path to extract this file"));
        QCOMPARE(mode, QFileDialog::Directory);
        QVERIFY(dirsOnly);
        QCOMPARE(parent, &owner);
        QCOMPARE(FromUtf8(result), expected);
    }

    void openHyperlinkHandsTheAddressToTheDesktop()
    {
        UrlCatcher catcher;
        // The handler takes over the https scheme for the whole process, so no browser is started.
        // The slot is called directly, and the address is in the list when OpenHyperlink returns.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        modHyperlink::OpenHyperlink("https://example.org/some/page");
        // The handler is removed before the comparison, because a failing QCOMPARE returns at once
        // and would leave it pointing at the destroyed local catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/some/page"))});
    }
};

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
