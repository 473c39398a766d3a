#pragma once
// Large databases for the benchmarks, filled by SQLite itself: far quicker
// than binding millions of rows one by one. A benchmark gives the SELECT of
// its tests (over n(i), i = 1..tests, in the column order below) and of their
// points (over t_KnifeTests t and k(j), j = 1..points); the counts are bound.

#include "store/new_database.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace talvo {

namespace detail {

inline const char* const kFillTestsHead = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
INSERT INTO t_KnifeTests (TestRef, TestDate, TestTime, KnifeID, KnifeCond, PersonID, PlantID, DepartID,
  SpeciesID, TaskID, Referredby, TroubleTask, Score, GrindMethod, StoneMethod, SteelMethod, TestMemo,
  IgnorePeak, DeviceModelUsed, TestType, AcceptDecision, AcceptLimitHigh, ScoreType, MaxForce, AvgForce,
  PreLoadForce, TipScore, NonTipScore)
)SQL";

inline const char* const kFillPointsHead = R"SQL(
WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < ?)
INSERT INTO t_KnifeTestData (TestID, Distance, Force, SortKey)
)SQL";

// Runs head + select with count bound to the head's "?".
inline bool fillWith(QSqlQuery& q, const char* head, const char* select, int count)
{
    if (!q.prepare(QString::fromLatin1(head) + QString::fromLatin1(select)))
        return false;
    q.addBindValue(count);
    return q.exec();
}

} // namespace detail

// Makes a database of the current schema at path with the given tests and
// points; says on stderr how long that took, or what went wrong.
inline bool fillBenchDatabase(const QString& path, int tests, const char* selectTests, int points,
                              const char* selectPoints)
{
    QElapsedTimer t;
    t.start();
    QString error;
    if (!createDatabase(path, &error)) {
        std::fprintf(stderr, "createDatabase: %s\n", qPrintable(error));
        return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_fill"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        ok = db.open() && q.exec(QStringLiteral("PRAGMA synchronous = OFF")) && db.transaction()
             && detail::fillWith(q, detail::kFillTestsHead, selectTests, tests)
             && detail::fillWith(q, detail::kFillPointsHead, selectPoints, points) && db.commit()
             && q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!ok)
            std::fprintf(stderr, "fill: %s\n", qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
    if (ok)
        std::fprintf(stderr, "database of %d tests with %d points each made in %.1f s\n", tests, points,
                     double(t.elapsed()) / 1000.0);
    return ok;
}

} // namespace talvo
