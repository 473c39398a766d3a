#pragma once
// A GoogleTest fixture on a StoreFolder: SetUp makes and opens the empty
// database "tests.tlv" in the folder; helpers run and read bound SQL.

#include "store_folder.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace talvo::test {

class StoreFolderTest : public ::testing::Test, public StoreFolder {
protected:
    using StoreFolder::StoreFolder;

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QString error;
        ASSERT_TRUE(openNewDatabase(QStringLiteral("tests.tlv"), &error)) << error.toStdString();
    }

    void sql(const QString& statement, const QVariantList& values = {})
    {
        QString error;
        ASSERT_TRUE(db().execBound(statement, values, &error)) << error.toStdString();
    }
    // The first column of the first row, or an invalid value when there is none.
    QVariant value(const QString& select, const QVariantList& values = {})
    {
        QSqlQuery q = db().selectBound(select, values);
        return q.next() ? q.value(0) : QVariant();
    }
};

} // namespace talvo::test
