#include "platform/modSettings.h"
#include "platform/Utf8.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace modSettings {
namespace {

std::unique_ptr<QSettings> OpenStore(const std::string& sAppName)
{
    const QString name = FromUtf8(sAppName);
    return std::make_unique<QSettings>(name, name);
}

QString Where(const QSettings& store)
{
    return store.fileName().isEmpty() ? QStringLiteral("the settings store") : store.fileName();
}

QString Reason(QSettings::Status status)
{
    // Called only once the status is known not to be NoError, so what remains besides a format
    // error is an access error.
    return status == QSettings::FormatError ? QStringLiteral("its content is not in the expected format")
                                            : QStringLiteral("it cannot be accessed");
}

// Whether the settings file fileName now holds value under key, as read
// from the disk: Qt answers a file that it has just written from what it
// holds in memory, so a copy of the file's bytes is read instead.
bool FileHolds(const QString& fileName, const QString& key, const QString& value)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return false;
    const QSettings written(copy.fileName(), QSettings::IniFormat);
    const QVariant stored = written.value(key);
    return written.status() == QSettings::NoError && stored.isValid() && stored.toString() == value;
}

// Whether the write that left store with this status stored value under
// key. The status keeps the first problem met only: a FormatError from
// reading the old, damaged file hides how the write itself went, and Qt
// takes a file cut short by a full disk or a size limit for written. So the
// settings file (the store on Linux) is read back; the registry (the store
// on Windows) has no such problems, and its status is the write's.
bool Stored(const QSettings& store, QSettings::Status status, const QString& key, const QString& value)
{
    if (status == QSettings::AccessError)
        return false;
    if (!QFileInfo(store.fileName()).isFile())
        return status == QSettings::NoError;
    return FileHolds(store.fileName(), key, value);
}

} // namespace

std::string GetSetting(const std::string& sAppName, const std::string& sSection, const std::string& sKey,
                       const std::string& sDefault)
{
    auto store = OpenStore(sAppName);
    if (store->status() != QSettings::NoError)
        throw SettingsError(ToUtf8(QStringLiteral("The settings could not be read from %1: %2.")
                                       .arg(Where(*store), Reason(store->status()))));
    store->beginGroup(FromUtf8(sSection));
    const QVariant value = store->value(FromUtf8(sKey));
    store->endGroup();
    if (!value.isValid())
        return sDefault;
    return ToUtf8(value.toString());
}

void SaveSetting(const std::string& sAppName, const std::string& sSection, const std::string& sKey,
                 const std::string& sValue)
{
    const QString key = FromUtf8(sSection) + QLatin1Char('/') + FromUtf8(sKey);
    const QString value = FromUtf8(sValue);
    auto store = OpenStore(sAppName);
    store->setValue(key, value);
    store->sync();
    const QSettings::Status status = store->status();
    if (Stored(*store, status, key, value))
        return;
    const QString reason =
        status == QSettings::AccessError ? Reason(status) : QStringLiteral("it could not be written");
    throw SettingsError(
        ToUtf8(QStringLiteral("The settings could not be saved to %1: %2.").arg(Where(*store), reason)));
}

} // namespace modSettings
