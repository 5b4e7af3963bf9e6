#include "tests/app/support/TestSettings.h"

#include <QtTest>
#include "platform/modSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_folder = TestSettings::FreshFolder(); }

    void absentValueGivesTheDefault()
    {
        QCOMPARE(modSettings::GetSetting("Quorvel", "Options", "DefaultPath", ""), std::string());
        QCOMPARE(modSettings::GetSetting("Quorvel", "Options", "DefaultPath", "fallback"), std::string("fallback"));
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
        modSettings::SaveSetting("Quorvel", "Options", "DefaultPath", value.toStdString());
        QCOMPARE(QString::fromStdString(modSettings::GetSetting("Quorvel", "Options", "DefaultPath", "x")), value);
    }

    // "" is stored as a value of its own: it replaces what was there and
    // still counts as present.
    void emptyStringIsStoredNotRemoved()
    {
        modSettings::SaveSetting("Quorvel", "Options", "DefaultPath", "/somewhere/");
        modSettings::SaveSetting("Quorvel", "Options", "DefaultPath", "");
        QCOMPARE(modSettings::GetSetting("Quorvel", "Options", "DefaultPath", "absent"), std::string());
    }

    // The store is an ordinary QSettings of organisation and application
    // "Quorvel" with the key in group "Options", kept below the test folder.
    void storeLivesInTheTestFolderUnderItsNames()
    {
        modSettings::SaveSetting("Quorvel", "Options", "DefaultPath", "/kept/");
        QStringList files;
        QDirIterator it(m_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().endsWith(QStringLiteral("/Quorvel/Quorvel.ini")), qPrintable(files.first()));
        QSettings raw(files.first(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Options/DefaultPath")).toString(), QStringLiteral("/kept/"));

        // The user's own config folder, moved by the test environment, is untouched.
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(QDir(xdg).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void failedWriteIsReported()
    {
        // A plain file where the store's folder would have to be.
        const QString blocker = QDir(m_folder).filePath(QStringLiteral("Quorvel"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY_THROWS_EXCEPTION(modSettings::SettingsError,
                                 modSettings::SaveSetting("Quorvel", "Options", "DefaultPath", "/x/"));
    }

private:
    QString m_folder;
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
