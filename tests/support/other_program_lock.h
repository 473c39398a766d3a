#pragma once
// Another program's hold on a database file: a connection of its own that
// takes the write lock (BEGIN IMMEDIATE) and lets it go by commit or rollback,
// as a second copy of the program on the same file would while it saves.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace talvo::testing {

class OtherProgramLock {
public:
    explicit OtherProgramLock(const QString& path, const QString& name = QStringLiteral("other_program"))
        : name_(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherProgramLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name_);
    }
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;

    bool isOpen() const { return QSqlDatabase::database(name_, false).isOpen(); }
    // Takes the write lock; false when another writer has it.
    bool lock() { return exec(QStringLiteral("BEGIN IMMEDIATE")); }
    bool commit() { return exec(QStringLiteral("COMMIT")); }
    bool rollback() { return exec(QStringLiteral("ROLLBACK")); }

private:
    bool exec(const QString& sql) { return QSqlQuery(QSqlDatabase::database(name_, false)).exec(sql); }

    QString name_;
};

} // namespace talvo::testing
