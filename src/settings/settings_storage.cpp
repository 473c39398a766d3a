/*
 * Carries out SettingsStorage's database work on the Store. Single reads and saves go through the
 * store's settings object; storedDeviceModel opens the connection just for its query and closes it
 * again. A Batch opens the connection and begins a transaction when it is constructed, and
 * commit() ends both. useDatabasePath switches the path and puts the previous one back when the
 * path file cannot be written.
 */
#include "settings_storage.h"

#include "store/store.h"

#include <QSqlQuery>

namespace talvo {

QString SettingsStorage::read(const QString& key) const { return store_.settings().getDefaultSetting(key); }

bool SettingsStorage::save(const QString& key) const { return store_.settings().saveDefaultSetting(key); }

std::optional<QString> SettingsStorage::storedDeviceModel() const
{
    Database& db = store_.database();
    // A failed open gives nullopt, the same as an unreadable row.
    if (!db.openDBaseConnection()) return std::nullopt;
    // A file open for reading only keeps what was saved for the session.
    if (const std::optional<QVariant> kept = db.keptSetting(QStringLiteral("DeviceModel"))) return kept->toString();
    QSqlQuery q = db.selectBound(QStringLiteral("SELECT DeviceModel FROM t_default_settings ORDER BY rowid LIMIT 1"));
    std::optional<QString> model;
    // Only the first row by rowid is read; an empty table leaves model empty.
    if (q.isActive() && q.next()) model = q.value(0).toString();
    // The statement is released before the connection it uses is closed.
    q = QSqlQuery();
    db.closeDBaseConnection();
    return model;
}

SettingsStorage::Batch::Batch(const SettingsStorage& storage) : store_(storage.store_)
{
    Database& db = store_.database();
    if (!db.openDBaseConnection()) return;
    // opened_ turns true only after a successful open, so opened() true with active() false means
    // the transaction could not begin.
    opened_ = true;
    // Another program writing the same file: wait for it and try again.
    db.retryWhileBusy([&] {
        // Each try builds a new DbTransaction in tx_, dropping the one from the try before; the
        // lambda's result tells whether it began.
        tx_ = std::make_unique<DbTransaction>(db);
        return tx_->active();
    });
}

QString SettingsStorage::Batch::beginError() const { return tx_ ? tx_->beginError() : QString(); }

SettingsStorage::Batch::~Batch() = default;

bool SettingsStorage::Batch::active() const { return tx_ && tx_->active(); }

bool SettingsStorage::Batch::commit(QString* error)
{
    // Without an active transaction nothing is committed and error gets a fixed message.
    if (!active()) {
        if (error) *error = QStringLiteral("The database is not open.");
        return false;
    }
    const bool ok = tx_->commit(error);
    // The connection is closed after a commit whether it succeeded or not.
    store_.database().closeDBaseConnection();
    return ok;
}

bool SettingsStorage::isProgramDatabase(const QString& path, QString* why) const
{
    return store_.database().isProgramDatabase(path, why);
}

QString SettingsStorage::databasePath() const { return store_.database().path(); }

bool SettingsStorage::useDatabasePath(const QString& path, QString* error) const
{
    Database& db = store_.database();
    const QString previous = db.path();
    // The new path is set before the path file is written, and restored when writing fails, so the
    // database in use and the path file stay in step.
    db.setPath(path);
    if (store_.pathFile().writeConfigFile(error)) return true;
    db.setPath(previous);
    return false;
}

} // namespace talvo
