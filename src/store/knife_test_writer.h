#pragma once
// Writing a new test: one row of t_KnifeTests and its points in
// t_KnifeTestData, in one transaction; the new TestID comes back. Deleting a
// test takes its points with it.

#include "store/sql_connection.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace talvo {

struct DataPoint;

// The values of one new t_KnifeTests row. Numbers are bound as numbers; the
// caller rounds them as it wants them stored.
struct NewTestRow {
    QString TestRef;
    QDate TestDate;
    QTime TestTime;
    QString KnifeID, KnifeCond, PersonID, PlantID, DepartID, SpeciesID, TaskID;
    QString Referredby, TroubleTask;
    double Score = 0;
    QString GrindMethod, StoneMethod, SteelMethod;
    QString IgnorePeak;                 // "Yes" / "No"
    QString DeviceModelUsed;
    QString AcceptDecision;
    double AcceptLimitHigh = 0;
    QString TestType;                   // "Standard Mode" / "Acceptance Mode"
    QString ScoreType;
    double MaxForce = 0, AvgForce = 0, PreLoadForce = 0, TipScore = 0, NonTipScore = 0;
    bool Exported = false;
    QString TestMemo;
};

// Inserts the row and the points points[firstIndex..] (SortKey = the index;
// Distance and Force rounded to whole numbers, halves to even) in one
// transaction. Returns the new TestID, or std::nullopt with error set (nothing
// is stored then): text that cannot be stored exactly and a connection open
// for reading only are refused before anything is written, and the
// connection's lastFault() tells a full disk or a read-only file. The
// connection must be open.
std::optional<qint64> insertTestWithPoints(SqlConnection& c, const NewTestRow& row,
                                           const std::vector<DataPoint>& points, std::size_t firstIndex = 1,
                                           QString* error = nullptr);

// Deletes one test and its points in one transaction. False (error set) on
// failure, when nothing is deleted; a test that does not exist is no failure.
bool deleteTestWithPoints(SqlConnection& c, qint64 testID, QString* error = nullptr);

} // namespace talvo

