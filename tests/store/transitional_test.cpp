// The transitional free functions that other modules still call forward to the
// registered store, and refuse to run without one.

#include "store_fixture.h"

#include "analysis/points.h"
#include "store/transitional.h"

#include <stdexcept>

using namespace talvo;
using namespace talvo::test;

namespace {

// Unregisters the fixture's store after every test, ahead of the base teardown, so no test leaves
// it registered for the next one. The first test never registers it, so this also runs with
// nothing registered.
class TransitionalTest : public StoreTest {
protected:
    void TearDown() override
    {
        unregisterTransitionalStore(store_.get());
        StoreTest::TearDown();
    }
};

// Each forwarding function throws std::logic_error while no store is registered, and none of them
// shows a box along the way.
TEST_F(TransitionalTest, WithoutARegisteredStoreNothingRuns)
{
    EXPECT_THROW(settingsModel(), std::logic_error);
    EXPECT_THROW(GetDefaultSetting(QStringLiteral("devicemodel")), std::logic_error);
    EXPECT_THROW(SaveDefaultSetting(QStringLiteral("devicemodel")), std::logic_error);
    EXPECT_THROW(OpenDBaseConnection(), std::logic_error);
    EXPECT_THROW(RefreshListTables(), std::logic_error);
    EXPECT_THROW(ReadConfigFile(), std::logic_error);
    EXPECT_TRUE(prompter_.shown().isEmpty());
}

// Each free function is checked against the same object or value reached through the fixture's
// store, so a forwarder that reaches a different store fails here.
TEST_F(TransitionalTest, TheFreeFunctionsReachTheRegisteredStore)
{
    registerTransitionalStore(store_.get());
    EXPECT_EQ(&settingsModel(), &model_);
    EXPECT_TRUE(ReadConfigFile());  // a fresh machine: the default database is made
    EXPECT_EQ(DBasePath(), db().path());
    ASSERT_TRUE(OpenDBaseConnection());
    EXPECT_EQ(dbase().connectionName(), db().handle().connectionName());

    model_.company = QStringLiteral("Acme");
    EXPECT_TRUE(SaveDefaultSetting(QStringLiteral("CompanyName")));
    EXPECT_EQ(settings().getDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Acme"));
    EXPECT_EQ(GetDefaultSetting(QStringLiteral("CompanyName")), QStringLiteral("Acme"));

    // A row inserted straight into t_blade is expected in the pick list after RefreshListTables.
    // The free pickListModel must return the very model the store's pick lists hold.
    ASSERT_TRUE(execBound(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES (?)"), {QStringLiteral("K1")}));
    EXPECT_TRUE(RefreshListTables());
    EXPECT_EQ(pickListModel(QStringLiteral("t_blade")), pickLists().pickListModel(QStringLiteral("t_blade")));
    EXPECT_EQ(pickListModel(QStringLiteral("t_blade"))->rowCount(), 1);
    QSqlQuery q = selectBound(QStringLiteral("SELECT count(*) FROM t_blade"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Drops the query so no statement stays active on the connection that is released below.
    q = QSqlQuery();

    NewTestRow r;
    r.KnifeID = QStringLiteral("K1");
    EXPECT_TRUE(insertTestWithPoints(r, std::vector<DataPoint>(3)));
    UpdateDatabase(true);    // current: nothing to do
    RemoveNullValues();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 2);

    // With the connection released, setDBasePath moves the store to another file, as db().path()
    // confirms.
    releaseDBaseConnection();
    EXPECT_FALSE(db().isOpen());
    setDBasePath(path(QStringLiteral("elsewhere.tlv")));
    EXPECT_EQ(db().path(), path(QStringLiteral("elsewhere.tlv")));
    CloseDBaseConnection();

    // Another store's unregistering leaves this one registered.
    unregisterTransitionalStore(nullptr);
    EXPECT_EQ(&settingsModel(), &model_);
    // On failure, the text of every box shown is printed.
    EXPECT_TRUE(prompter_.shown().isEmpty()) << prompter_.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
