/*
 * Gives editing tests a fresh database with sample rows: sampleRow fills a complete test row, and
 * EditingEnvironment creates and opens the database file in a temporary folder on its panel
 * environment's store, stores tests with points, and reads test rows and pick-list columns back.
 */
#pragma once
// A panel on a fresh database for the tests of editing stored tests and pick
// lists: the panel's environment (scripted boxes, fake clock, texts that read
// "<name>"), the database file, stored tests and reads of rows.

#include "testinfo_fixture.h"

#include "analysis/points.h"
#include "store/database.h"
#include "store/new_database.h"
#include "store/knife_test_writer.h"
#include "testinfo/testinfo_database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace talvo {

inline NewTestRow sampleRow(const QString& tag)
{
    NewTestRow r;
    r.TestRef = QStringLiteral("Sharpness");
    r.TestDate = QDate(2016, 3, 5);
    r.TestTime = QTime(15, 7, 9);
    r.KnifeID = tag + QStringLiteral("-knife");
    r.KnifeCond = QStringLiteral("Brand New");
    r.PersonID = tag + QStringLiteral("-person");
    r.PlantID = tag + QStringLiteral("-plant");
    r.DepartID = tag + QStringLiteral("-depart");
    r.SpeciesID = tag + QStringLiteral("-species");
    r.TaskID = tag + QStringLiteral("-task");
    r.Referredby = tag + QStringLiteral("-referred");
    r.TroubleTask = tag + QStringLiteral("-trouble");
    r.Score = 6.5;
    r.GrindMethod = tag + QStringLiteral("-grind");
    r.StoneMethod = tag + QStringLiteral("-stone");
    r.SteelMethod = tag + QStringLiteral("-steel");
    r.IgnorePeak = QStringLiteral("No");
    r.DeviceModelUsed = QStringLiteral("EDG410e");
    r.AcceptDecision = QStringLiteral("Accept");
    r.AcceptLimitHigh = 7.5;
    r.TestType = QStringLiteral("Acceptance Mode");
    r.ScoreType = QStringLiteral("Average");
    r.MaxForce = 2.25;
    r.AvgForce = 1.5;
    r.PreLoadForce = 2.0;
    r.TipScore = 7.25;
    r.NonTipScore = 6.75;
    r.Exported = true;
    r.TestMemo = tag + QStringLiteral(" memo");
    return r;
}

struct EditingEnvironment {
    EditingEnvironment()
    {
        // Members are built before this body, so the folder and the panel's store already exist;
        // failures only warn, leaving later queries to fail.
        QString error;
        path = dir.filePath(QStringLiteral("knifedata.tlv"));
        if (!createDatabase(path, &error)) qWarning() << "createDatabase:" << error;
        db().setPath(path);
        if (!db().openDBaseConnection()) qWarning() << "database not opened";
    }
    ~EditingEnvironment() { db().releaseDBaseConnection(); }

    Database& db() { return env.store.store.database(); }
    Services services() { return env.services(); }

    qint32 storeTest(const NewTestRow& row)
    {
        // Each test is stored with three default-constructed points.
        std::vector<DataPoint> points(3);
        QString error;
        const auto id = insertTestWithPoints(db(), row, points, 1, &error);
        if (!id) qWarning() << "insert failed:" << error;
        // -1 stands for a failed insert.
        return id ? qint32(*id) : -1;
    }
    // The row of a test, column by column.
    QVariantMap testRow(qint32 id)
    {
        // Stays empty when no test has that id; otherwise keyed by column name.
        QVariantMap out;
        QSqlQuery q = db().selectBound(QStringLiteral("SELECT * FROM t_KnifeTests WHERE TestID = ?"), {id});
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i), q.value(i));
        return out;
    }
    QStringList listValues(const QString& table, const QString& column)
    {
        QStringList out;
        // Sorted by the one selected column.
        QSqlQuery q = db().selectBound(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                                       + QStringLiteral(" ORDER BY 1"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    bool exec(const QString& sql, const QVariantList& values = {}) { return db().execBound(sql, values); }

    QTemporaryDir dir;
    QString path;
    PanelEnvironment env{QDateTime(QDate(2026, 7, 1), QTime(10, 11, 12))};
    // Declared after env, so it binds to a store that has already been built.
    TestInfoDatabase infoDb{env.store.store.database()};
};

} // namespace talvo
