// The settings store: values read and written under the program's names,
// a damaged store rewritten, and a store that cannot be written reported.

#include "platform/modSettings.h"
#include "platform/Utf8.h"

#include "tests/app/support/TestSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

std::string Read(const std::string& absent) { return modSettings::GetSetting("Quorvel", "Options", "DefaultPath", absent); }

void Save(const std::string& value) { modSettings::SaveSetting("Quorvel", "Options", "DefaultPath", value); }

// The message of the failure that saving value raises; "" when it raised none.
QString SaveFailure(const std::string& value)
{
    try {
        Save(value);
    } catch (const modSettings::SettingsError& failure) {
        return FromUtf8(failure.what());
    }
    return QString();
}

// Contents of a settings file that another program, a crash or a disk left
// behind, none of them an INI file that Qt reads without a FormatError.
const struct {
    const char* name;
    QByteArray bytes;
} kDamaged[] = {
    {"a line without '='", QByteArray("just some text\n")},
    {"binary bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
    {"zero bytes only", QByteArray(64, '\0')},
    {"a section never closed", QByteArray("[Options\nDefaultPath=/old/\n")},
    {"zero bytes after a good value", QByteArray("[Options]\nDefaultPath=/old/\n\0\0\0", 31)},
};

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { TestSettings::FreshFolder(); }

    void absentValueGivesTheDefault()
    {
        QCOMPARE(Read(""), std::string());
        QCOMPARE(Read("fallback"), std::string("fallback"));
    }

    void valuesComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("folder with separator") << QStringLiteral("/tmp/out/");
        QTest::newRow("drive root twice separated") << QStringLiteral("C:\\\\");
        QTest::newRow("comma and equals") << QStringLiteral("/a,b=c;d/");
        QTest::newRow("non-latin") << QStringLiteral("/tmp/\u00e9t\u00e9/\u65e5\u672c/");
        QTest::newRow("leading and trailing spaces") << QStringLiteral("  /x y/  ");
    }

    void valuesComeBackUnchanged()
    {
        QFETCH(QString, value);
        Save(ToUtf8(value));
        QCOMPARE(FromUtf8(Read("x")), value);
        QCOMPARE(TestSettings::StoredDefaultPath().toString(), value);
    }

    // "" is stored as a value of its own: it replaces what was there and
    // still counts as present.
    void emptyStringIsStoredNotRemoved()
    {
        Save("/somewhere/");
        Save("");
        QCOMPARE(Read("absent"), std::string());
        const QVariant stored = TestSettings::StoredDefaultPath();
        QVERIFY(stored.isValid());
        QCOMPARE(stored.toString(), QString());
    }

    // The store is an ordinary QSettings of organisation and application
    // "Quorvel" with the key in group "Options": one file, and nothing in
    // the user's own config folder (moved by the test environment).
    void storeIsOneFileUnderTheProgramsNames()
    {
        const QString folder = TestSettings::FreshFolder();
        Save("/kept/");
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        QCOMPARE(files, QStringList{TestSettings::File()});
        QVERIFY2(TestSettings::FileBytes().contains("[Options]\nDefaultPath=/kept/\n"),
                 TestSettings::FileBytes().constData());
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!xdg.isEmpty());
        QVERIFY(QDir(xdg).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // A damaged settings file is rewritten with the value, and its damage is
    // no failure of the write.
    void damagedFileIsRewritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto& damaged : kDamaged)
            QTest::newRow(damaged.name) << damaged.bytes;
    }

    void damagedFileIsRewritten()
    {
        QFETCH(QByteArray, bytes);
        TestSettings::WriteFile(bytes);
        QCOMPARE(SaveFailure("/new/"), QString());
        QCOMPARE(TestSettings::StoredDefaultPath().toString(), QStringLiteral("/new/"));
        QCOMPARE(Read("absent"), std::string("/new/"));
    }

    // A write that did not happen is reported, also behind a damaged file,
    // and the old file stays as it was.
    void failedWriteIsReported_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("bytes"); // the settings file before; empty: none
        QTest::newRow("a file where the store's folder goes") << "folder is a file" << QByteArray();
        for (const auto& damaged : kDamaged) {
            QTest::addRow("damaged (%s), beyond the file size limit", damaged.name) << "size limit" << damaged.bytes;
            QTest::addRow("damaged (%s), read-only folder", damaged.name) << "read-only folder" << damaged.bytes;
        }
        QTest::newRow("intact, beyond the file size limit") << "size limit" << QByteArray("[Options]\nDefaultPath=/old/\n");
        QTest::newRow("damaged, read-only file") << "read-only file" << kDamaged[0].bytes;
        QTest::newRow("intact, read-only file") << "read-only file" << QByteArray("[Options]\nDefaultPath=/old/\n");
    }

    void failedWriteIsReported()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, bytes);
        const QString file = TestSettings::File();
        const QString folder = QFileInfo(file).path();
        if (!bytes.isEmpty())
            TestSettings::WriteFile(bytes);

        std::string value = "/new/";
        QString failure;
        if (how == "folder is a file") {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            failure = SaveFailure(value);
        } else if (how == "size limit") {
            // Works for every user, root included: no file grows past the
            // limit (the store's small lock file still fits), and the signal
            // that would end the program is ignored. What is cut short at the
            // limit still replaces the old file.
            value = "/" + std::string(2000, 'x') + "/";
            rlimit old{};
            QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
            rlimit small = old;
            small.rlim_cur = 1024;
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            failure = SaveFailure(value);
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        } else {
            const QString target = how == "read-only folder" ? folder : file;
            const QFile::Permissions permissions = QFile::permissions(target);
            const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
            QVERIFY(QFile::setPermissions(target, permissions & ~writable));
            const bool bites = !QFileInfo(target).isWritable();
            if (bites)
                failure = SaveFailure(value);
            QFile::setPermissions(target, permissions);
            if (!bites)
                QSKIP("permissions do not keep this user (root) from writing");
        }

        QVERIFY2(failure.startsWith(QStringLiteral("The settings could not be saved to ")), qPrintable(failure));
        // Read as bytes: Qt would answer from what it holds in memory.
        QVERIFY(!TestSettings::FileBytes().contains(QByteArray::fromStdString(value)));
        if (how != "size limit")
            QCOMPARE(TestSettings::FileBytes(), bytes);
    }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
