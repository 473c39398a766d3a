#pragma once
// The pick-list data sources: one QSqlQueryModel per data source
// (pick_list_table.h), always on the database in use, re-read whole by
// refreshListTables (no query is left open on the connection); the entry and
// filter combos take their lists from these models. Also deleteAllTests, the
// menu command that empties the test table.

#include "common/services.h"
#include "store/database.h"
#include "store/pick_list_table.h"
#include "store/schema.h"
#include "store/store_host.h"

#include <QObject>
#include <QSqlQueryModel>
#include <QString>

#include <array>

namespace talvo {

class PickLists : public QObject {
    Q_OBJECT
public:
    PickLists(Database& db, Schema& schema, const Services& services, StoreHost& host, QObject* parent = nullptr);

    // The model of a data source (lives as long as this object).
    QSqlQueryModel* dataSourceModel(DataSource s);
    // The model of a pick-list table ("t_custom1".."t_custom9", "t_person",
    // "t_blade", matched without case), or nullptr.
    QSqlQueryModel* pickListModel(const QString& table);
    // Empties every model (the connection closes or changes files).
    void clearModels();

    // Re-reads every data source from the database in use. On failure runs the
    // automatic database check once per run (then goes on), afterwards reports
    // and stops. Emits refreshed() at the end. True when every source was read.
    bool refreshListTables();
    // Asks "Are you sure you want to Delete ALL Tests? ..." and on OK deletes
    // every test and its points in one transaction, confirms and has the
    // results list rebuilt. True when tests were deleted. On a file open for
    // reading only it says so instead and asks nothing.
    bool deleteAllTests();

signals:
    // Every refresh ends with this, so that views can restore their current text.
    void refreshed();

private:
    bool refreshSource(DataSource s, QString* error);

    Database& db_;
    Schema& schema_;
    Services services_;
    StoreHost& host_;
    std::array<QSqlQueryModel, kDataSourceCount> models_;
};

} // namespace talvo

