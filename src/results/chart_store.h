#pragma once
// The charts' reads from the test database, all their SQL in one place: the
// points of one stored test in SortKey order, and the best stored sharpness test
// for a person, task, department or plant. Every value is bound.

#include "results/best_result.h"

#include <QString>

#include <optional>
#include <vector>

namespace talvo {

class Database;

struct StoredPoint {
    float distance = 0.0f;   // as stored (× 1000)
    float force = 0.0f;
};

struct BestTestRow {
    QString testID;
    float score = 0.0f;
    QString ignorePeak;
    QString deviceModelUsed;
};

class ChartStore {
public:
    explicit ChartStore(Database& db) : db_(db) {}

    // The points of one test, in SortKey order (a TestID that is not a whole
    // number has none). False with error set when the database could not be read.
    bool readPoints(const QString& testID, std::vector<StoredPoint>& out, QString* error = nullptr);

    // The stored sharpness test with the highest numeric score whose mode's
    // column equals value (ties: the highest TestID). std::nullopt when there is
    // none (error left empty) or the read failed (error set).
    std::optional<BestTestRow> bestSharpnessTest(BestCurveMode mode, const QString& value, QString* error = nullptr);

private:
    bool open(QString* error);

    Database& db_;
};

} // namespace talvo
