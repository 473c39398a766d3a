#include "settings_storage.h"

#include "store/database.h"
#include "store/path_file.h"
#include "store/settings_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace talvo {

QString SettingsStorage::read(const QString& key) const { return GetDefaultSetting(key); }

bool SettingsStorage::save(const QString& key) const { return SaveDefaultSetting(key); }

std::optional<QString> SettingsStorage::storedDeviceModel() const
{
    if (!OpenDBaseConnection()) return std::nullopt;
    QSqlQuery q = selectBound(QStringLiteral("SELECT DeviceModel FROM t_default_settings ORDER BY rowid LIMIT 1"));
    std::optional<QString> model;
    if (q.isActive() && q.next()) model = q.value(0).toString();
    q = QSqlQuery();
    CloseDBaseConnection();
    return model;
}

SettingsStorage::Batch::Batch()
{
    if (OpenDBaseConnection()) tx_ = std::make_unique<DbTransaction>();
}

SettingsStorage::Batch::~Batch() = default;

bool SettingsStorage::Batch::active() const { return tx_ && tx_->active(); }

bool SettingsStorage::Batch::commit(QString* error)
{
    if (!active()) {
        if (error) *error = QStringLiteral("The database is not open.");
        return false;
    }
    const bool ok = tx_->commit(error);
    CloseDBaseConnection();
    return ok;
}

bool SettingsStorage::isProgramDatabase(const QString& path, QString* why) const
{
    if (checkDatabaseFile(path, why) != DatabaseFileState::Ok) return false;
    bool has = false;
    const QString name = QStringLiteral("settings_check_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
            q.addBindValue(QStringLiteral("t_default_settings"));
            has = q.exec() && q.next() && q.value(0).toInt() > 0;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!has && why)
        *why = QStringLiteral("The file \"%1\" is not a test database of this program.").arg(path);
    return has;
}

QString SettingsStorage::databasePath() const { return DBasePath(); }

bool SettingsStorage::useDatabasePath(const QString& path, QString* error) const
{
    const QString previous = DBasePath();
    setDBasePath(path);
    if (WriteConfigFile(error)) return true;
    setDBasePath(previous);
    return false;
}

} // namespace talvo
