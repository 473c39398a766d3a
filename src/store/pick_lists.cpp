#include "pick_lists.h"

#include <QSqlError>
#include <QSqlQuery>

namespace talvo {

PickLists::PickLists(Database& db, Schema& schema, const Services& services, StoreHost& host, QObject* parent)
    : QObject(parent), db_(db), schema_(schema), services_(services), host_(host)
{
    // The models' queries die with the connection.
    connect(&db_, &SqlConnection::aboutToRelease, this, &PickLists::clearModels);
}

QSqlQueryModel* PickLists::dataSourceModel(DataSource s) { return &models_[size_t(s)]; }

QSqlQueryModel* PickLists::pickListModel(const QString& table)
{
    const PickListTable* t = findPickListTable(table);
    return t ? dataSourceModel(t->source) : nullptr;
}

void PickLists::clearModels()
{
    for (QSqlQueryModel& m : models_) m.clear();
}

bool PickLists::refreshSource(DataSource s, QString* error)
{
    QSqlQueryModel* model = dataSourceModel(s);
    QSqlQuery q(db_.handle());
    q.setForwardOnly(false);
    if (!q.exec(dataSourceQuery(s))) {
        if (error) *error = sqlErrorText(q.lastError());
        return false;
    }
    model->setQuery(std::move(q));
    if (model->lastError().isValid()) {
        if (error) *error = sqlErrorText(model->lastError());
        return false;
    }
    // Every source is read whole, the test table too: a query left part-read
    // keeps its read open, and the connection would go on seeing the file as
    // it was then, neither seeing another program's new tests nor able to
    // write after them.
    while (model->canFetchMore()) model->fetchMore();
    return true;
}

bool PickLists::refreshListTables()
{
    if (!db_.openDBaseConnection()) return false;
    bool all = true;
    for (int i = 0; i < kDataSourceCount; ++i) {
        QString error;
        if (refreshSource(DataSource(i), &error)) continue;
        all = false;
        if (!schema_.checkAfterFailedListRefresh() || !db_.openDBaseConnection()) break;
    }
    db_.closeDBaseConnection();
    emit refreshed();
    return all;
}

bool PickLists::deleteAllTests()
{
    if (db_.refuseChangeWhenReadOnly()) return false;
    Prompter& p = services_.prompter;
    if (p.msgBox(QStringLiteral("Are you sure you want to Delete ALL Tests?  This process cannot be undone."),
                 PromptButtons::OkCancel, PromptIcon::None, QStringLiteral("WARNING: Delete ALL Tests"))
        != PromptAnswer::Ok)
        return false;
    if (!db_.openDBaseConnection()) return false;
    QString error;
    bool ok;
    {
        // The tests and their points go together, or nothing goes.
        DbTransaction tx(db_);
        ok = tx.active() && db_.execBound(QStringLiteral("DELETE FROM t_KnifeTestData"), {}, &error)
             && db_.execBound(QStringLiteral("DELETE FROM t_KnifeTests"), {}, &error) && tx.commit(&error);
        if (!tx.active() && !ok && error.isEmpty()) error = sqlErrorText(db_.handle().lastError());
    }
    db_.closeDBaseConnection();
    if (!ok) {
        p.msgBox(QStringLiteral("The tests could not be deleted; nothing was changed.\n") + error, PromptButtons::Ok,
                 PromptIcon::Exclamation);
        return false;
    }
    p.msgBox(QStringLiteral("ALL tests deleted!"), PromptButtons::Ok, PromptIcon::None);
    host_.updateTestList();
    return true;
}

} // namespace talvo
