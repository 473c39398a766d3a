#pragma once
// Every database access of the export in one place: the tests of a date
// range, a stored test's fields, a test's points in SortKey order and the two
// settings the web-upload file carries. Statements are prepared once per
// export and run with the TestID bound; nothing here writes to the database.

#include "export/export_text.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace talvo {

class Store;

// The t_KnifeTests columns the export files carry.
enum class TestColumn {
    TestID, TestRef, TestDate, TestTime, KnifeID, KnifeCond, PersonID, PlantID, DepartID, SpeciesID,
    TaskID, Referredby, TroubleTask, GrindMethod, StoneMethod, SteelMethod, Score, TestMemo, IgnorePeak,
    DeviceModelUsed, TestType, AcceptDecision, AcceptLimitHigh, ScoreType, MaxForce, AvgForce,
    PreLoadForce, TipScore, NonTipScore,
};
inline constexpr std::size_t kTestColumnCount = 29;

// The column's name and how its stored value is written.
const char* testColumnName(TestColumn c);
StoredKind testColumnKind(TestColumn c);

// One stored test's fields, by column.
class StoredTest {
public:
    const QVariant& operator[](TestColumn c) const { return values_[std::size_t(c)]; }
    QVariant& operator[](TestColumn c) { return values_[std::size_t(c)]; }

private:
    std::array<QVariant, kTestColumnCount> values_;
};

class ExportStore {
public:
    explicit ExportStore(Store& store);

    // Opens the database in use for an operation; false when it cannot be
    // opened (the store has told the operator).
    bool open();

    // TestIDs of the tests whose TestDate lies from..to (both included), ascending.
    bool testIDsBetween(const QDate& from, const QDate& to, std::vector<qint64>* ids, QString* error);
    // A setting by key (its default where the column is empty).
    QString setting(const QString& key);

    // Reads stored tests one after another through one prepared statement.
    class TestReader {
    public:
        explicit TestReader(ExportStore& store);
        // The test's fields; false with error set when the statement failed or
        // the test does not exist.
        bool read(qint64 testID, StoredTest* test, QString* error);

    private:
        QSqlQuery query_;
        QString prepareError_;
    };

    // Reads tests' points (Distance, Force and, when asked for, SortKey as
    // stored; else an invalid value) in SortKey order.
    class PointReader {
    public:
        PointReader(ExportStore& store, bool withSortKey);
        using Row = std::function<bool(const QVariant& distance, const QVariant& force, const QVariant& sortKey)>;
        // Calls row for each point until it returns false (then stops and
        // returns false with error untouched). False with error set when the
        // statement failed.
        bool read(qint64 testID, const Row& row, QString* error);

    private:
        QSqlQuery query_;
        QString prepareError_;
        bool withSortKey_;
    };

private:
    Store& store_;
};

} // namespace talvo
