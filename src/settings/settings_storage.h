#pragma once
// All the settings window's database work: settings read and saved by key,
// saves grouped so that they are kept all together or not at all, the check
// that a file is a test database of this program, and the database path.

#include <QString>

#include <memory>
#include <optional>

namespace talvo {

class DbTransaction;
class Store;

class SettingsStorage {
public:
    explicit SettingsStorage(Store& store) : store_(store) {}

    // A setting by key (its default where the column is empty).
    QString read(const QString& key) const;
    // Saves a key, taking its value from the settings model; false (after the
    // store's own message) when the row was not written.
    bool save(const QString& key) const;
    // The device model as it stands in the settings row (or as saved for the
    // session in a file open for reading only); nullopt when unreadable.
    std::optional<QString> storedDeviceModel() const;

    // Saves made while a Batch lives are kept only when commit() succeeds.
    class Batch {
    public:
        explicit Batch(const SettingsStorage& storage);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // False when the database could not be opened (the open has told the
        // operator) or no transaction could begin (opened() true, and
        // beginError() says why).
        bool active() const;
        bool opened() const { return opened_; }
        QString beginError() const;
        bool commit(QString* error);

    private:
        Store& store_;
        bool opened_ = false;
        std::unique_ptr<DbTransaction> tx_;
    };

    // True when path is an existing test database of this program (an SQLite
    // file holding the settings table); otherwise why holds the reason.
    bool isProgramDatabase(const QString& path, QString* why) const;
    QString databasePath() const;
    // Puts path in use and writes the path file; on failure the previous path
    // stays in use and error holds the reason.
    bool useDatabasePath(const QString& path, QString* error) const;

private:
    Store& store_;
};

} // namespace talvo
