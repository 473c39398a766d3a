/*
 * Reads t_KnifeTests with a connection opened and closed per call: either the largest TestID, or
 * every field-table column of one test. The SELECT lists the columns in table order, so result
 * column i lands in values[i] under InfoField order. scoreText formats a stored score for the
 * score box.
 */
#include "testinfo/testinfo_store.h"

#include "common/numeric.h"
#include "store/database.h"
#include "common/number_text.h"

#include <QSqlQuery>
#include <QStringList>

namespace talvo {

std::optional<qint32> getMostRecentTestId(Database& db, QString* error)
{
    if (!db.openDBaseConnection())
        return std::nullopt;   // already reported by the connection
    QString err;
    // MAX over an empty table still returns one row holding null, which the null check below turns
    // into std::nullopt.
    QSqlQuery q = db.selectBound(QStringLiteral(" SELECT Max(TestID)  as mostrcntid FROM t_KnifeTests "), {}, &err);
    std::optional<qint32> id;
    // error is written only when the query did not run; an empty table leaves it untouched.
    if (!q.isActive()) {
        if (error) *error = err;
    } else if (q.next()) {
        const QVariant v = q.value(QStringLiteral("mostrcntid"));
        if (!v.isNull()) {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            // The value is read as 64-bit and then narrowed to qint32.
            if (ok) id = static_cast<qint32>(n);
        }
    }
    q.finish();
    db.closeDBaseConnection();
    return id;
}

std::optional<StoredTestInfo> readStoredTestInfo(Database& db, qint32 testId, QString* error)
{
    if (!db.openDBaseConnection())
        return std::nullopt;   // already reported by the connection
    QStringList columns;
    // The field-table order fixes the column order, which the loop below relies on when it copies
    // by index.
    for (const auto& f : infoFields())
        columns << QString::fromLatin1(f.column);
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM t_KnifeTests WHERE TestID = ?");
    QString err;
    QSqlQuery q = db.selectBound(sql, {testId}, &err);
    std::optional<StoredTestInfo> out;
    if (!q.isActive()) {
        if (error) *error = err;
    } else if (q.next()) {
        StoredTestInfo info;
        info.testId = testId;
        for (int i = 0; i < kInfoFieldCount; ++i)
            info.values[i] = q.value(i);
        out = info;
    }
    q.finish();
    db.closeDBaseConnection();
    return out;
}

QString scoreText(const QVariant& stored)
{
    if (stored.isNull()) return {};
    // A value storedNumber accepts is narrowed to single precision before formatting. Anything
    // else falls back to its plain text.
    if (const auto n = storedNumber(stored))
        return singleToText(toSingle(*n));
    return stored.toString();
}

} // namespace talvo
