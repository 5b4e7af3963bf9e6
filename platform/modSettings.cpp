#include "platform/modSettings.h"

#include <QSettings>

#include <memory>

namespace modSettings {
namespace {

int g_saves = 0;

// Function-local, so that a test can set it before main() runs.
QString& TestFolder()
{
    static QString folder;
    return folder;
}

std::unique_ptr<QSettings> OpenStore(const std::string& sAppName)
{
    const QString name = QString::fromStdString(sAppName);
    if (TestFolder().isEmpty())
        return std::make_unique<QSettings>(name, name);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, TestFolder());
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, name, name);
}

QString Where(const QSettings& store)
{
    return store.fileName().isEmpty() ? QStringLiteral("the settings store") : store.fileName();
}

QString Reason(QSettings::Status status)
{
    return status == QSettings::FormatError ? QStringLiteral("its content is not in the expected format")
                                            : QStringLiteral("it cannot be accessed");
}

} // namespace

std::string GetSetting(const std::string& sAppName, const std::string& sSection, const std::string& sKey,
                       const std::string& sDefault)
{
    auto store = OpenStore(sAppName);
    if (store->status() != QSettings::NoError)
        throw SettingsError(QStringLiteral("The settings could not be read from %1: %2.")
                                .arg(Where(*store), Reason(store->status()))
                                .toStdString());
    store->beginGroup(QString::fromStdString(sSection));
    const QVariant value = store->value(QString::fromStdString(sKey));
    store->endGroup();
    if (!value.isValid())
        return sDefault;
    return value.toString().toStdString();
}

void SaveSetting(const std::string& sAppName, const std::string& sSection, const std::string& sKey,
                 const std::string& sValue)
{
    ++g_saves;
    auto store = OpenStore(sAppName);
    store->beginGroup(QString::fromStdString(sSection));
    store->setValue(QString::fromStdString(sKey), QString::fromStdString(sValue));
    store->endGroup();
    store->sync();
    if (store->status() != QSettings::NoError)
        throw SettingsError(QStringLiteral("The settings could not be saved to %1: %2.")
                                .arg(Where(*store), Reason(store->status()))
                                .toStdString());
}

void UseFolderForTests(const QString& folder) { TestFolder() = folder; }

int SaveCountForTests() { return g_saves; }

} // namespace modSettings
