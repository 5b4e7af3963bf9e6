#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Keeps every window test away from the user's own settings: the settings
// store is moved into a temporary folder (and XDG_CONFIG_HOME with it)
// before the application object exists.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    // Points the settings store at a new, empty folder and returns it.
    static QString FreshSettingsFolder();

    // A temporary folder that lasts as long as the test program.
    static QString Scratch();

private:
    QTemporaryDir m_root;
};

#define QUORVEL_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char** argv)                                                                            \
    {                                                                                                          \
        TestEnvironment environment;                                                                           \
        QApplication app(argc, argv);                                                                          \
        TestClass test;                                                                                        \
        return QTest::qExec(&test, argc, argv);                                                                \
    }
