#pragma once
// A working folder of its own for each test, a fake clock, a scripted prompter
// and helpers to look at or change the database behind the program's back.

#include "common/clock.h"
#include "scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace talvo::testing {

struct WorkFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    WorkFolder() { QDir::setCurrent(dir.path()); }
    ~WorkFolder() { QDir::setCurrent(previous); }
    QString file(const QString& name) const { return dir.filePath(name); }
};

// Runs statements on a database file through a connection of its own.
inline bool execOn(const QString& path, const QStringList& statements, QString* error = nullptr)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_edit"));
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error) *error = db.lastError().text();
            ok = false;
        } else {
            for (const QString& s : statements) {
                QSqlQuery q(db);
                if (!q.exec(s)) {
                    if (error) *error = q.lastError().text() + QStringLiteral(" in ") + s;
                    ok = false;
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_edit"));
    return ok;
}

inline QVariant valueOn(const QString& path, const QString& select)
{
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_read"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(select) && q.next())
                v = q.value(0);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_read"));
    return v;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Texts of the boxes shown that start with the given words.
inline QStringList boxesStartingWith(const ScriptedPrompter& p, const QString& start)
{
    QStringList out;
    for (const QString& t : p.texts())
        if (t.startsWith(start))
            out << t;
    return out;
}

} // namespace talvo::testing
