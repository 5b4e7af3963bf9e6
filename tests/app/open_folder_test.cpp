// Where the open-file dialog starts: in the program's folder when the user
// can write there (a copy kept among the user's files), at home otherwise.

#include "platform/modBrowseDir.h"
#include "platform/Utf8.h"

#include "tests/app/support/TestSettings.h"
#include "tests/app/support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class OpenFolderTest : public QObject {
    Q_OBJECT

private slots:
    void startFolder_data()
    {
        QTest::addColumn<int>("kind"); // 0 writable, 1 read-only, 2 missing, 3 none given
        QTest::addColumn<bool>("atHome");
        QTest::newRow("writable program folder") << 0 << false;
        QTest::newRow("read-only program folder") << 1 << true;
        QTest::newRow("missing program folder") << 2 << true;
        QTest::newRow("no program folder") << 3 << true;
    }

    void startFolder()
    {
        QFETCH(int, kind);
        QFETCH(bool, atHome);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder = dir.path();
        if (kind == 1) {
            // Read and execute without write leaves the folder listable but closed to new files. A
            // superuser is not bound by these bits, so access() asks about the real effect, and
            // the row is skipped if writing is still possible.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
                // QSKIP leaves the function at once, so the bits are put back before it.
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user can write to any folder");
            }
        } else if (kind == 2) {
            folder += QStringLiteral("/gone");
        } else if (kind == 3) {
            folder.clear();
        }
        const std::string start = modBrowseDir::OpenDialogFolder(ToUtf8(QDir::toNativeSeparators(folder)));
        // This comes before the comparison because a failing QCOMPARE returns immediately, and the
        // folder would then stay read-only when QTemporaryDir cleans up.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(FromUtf8(start), QDir::toNativeSeparators(atHome ? QDir::homePath() : folder));
    }

    // The real dialog opens there, with its one file type.
    void dialogOpensInThatFolder()
    {
        // The expected folder comes from the same function the dialog relies on, so the test holds
        // whether or not the folder of the test program is writable.
        const QString expected = QDir::fromNativeSeparators(
            FromUtf8(modBrowseDir::OpenDialogFolder(ToUtf8(QCoreApplication::applicationDirPath()))));
        QString shownIn;
        QStringList filters;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            shownIn = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            dialog->reject();
        });
        // OpenDialog blocks until the dialog is closed, so the answerer has to exist before this
        // call. Rejecting the dialog yields an empty string.
        QCOMPARE(modBrowseDir::OpenDialog("Choose a .bar file", "*.bar", nullptr), std::string());
        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(shownIn, QDir(expected).absolutePath());
        QCOMPARE(filters, QStringList{QStringLiteral("(*.bar)")});
    }
};

// QTEST_MAIN creates the application object that widgets need, then runs the private slots.
QTEST_MAIN(OpenFolderTest)
#include "open_folder_test.moc"
