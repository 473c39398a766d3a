#pragma once
// Reading a stored test's information fields from t_KnifeTests (the columns of
// the field table), for the new-test screen and for editing.

#include "testinfo/testinfo_fields.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace talvo {

class Database;

// The largest stored TestID. std::nullopt when no test is stored, when the
// database could not be opened (reported by the open), or when the
// query failed (error then holds the driver's description).
std::optional<qint32> getMostRecentTestId(Database& db, QString* error = nullptr);

// A stored test's field values, indexed by InfoField (as the database holds
// them; null stays null).
struct StoredTestInfo {
    qint32 testId = 0;
    std::array<QVariant, kInfoFieldCount> values;
    const QVariant& value(InfoField f) const { return values[static_cast<int>(f)]; }
};

// The fields of one stored test; std::nullopt when there is no such test, the
// database could not be opened (already reported), or the query failed (error
// set then).
std::optional<StoredTestInfo> readStoredTestInfo(Database& db, qint32 testId, QString* error = nullptr);

// The score as the score box shows it: a number in its shortest form as a
// 32-bit float (8.25, 7.5, 0), any other text as it is, null as "".
QString scoreText(const QVariant& stored);

} // namespace talvo
