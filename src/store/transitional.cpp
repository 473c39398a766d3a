// TRANSITIONAL: see transitional.h.

#include "transitional.h"

#include "store/store.h"
#include "store/test_writer.h"

#include <stdexcept>

namespace talvo {

namespace {

// The one registered Store. It is null until registerTransitionalStore and again after the
// matching unregister.
Store* g_store = nullptr;

Store& registered()
{
    // Every forwarding function below goes through here. Each one therefore throws instead of
    // dereferencing a null Store.
    if (!g_store) throw std::logic_error("the store is used before the program registered it");
    return *g_store;
}

} // namespace

// Replaces any Store already registered. Passing null clears the registration.
void registerTransitionalStore(Store* store) { g_store = store; }

void unregisterTransitionalStore(Store* store)
{
    // Only the Store currently registered is forgotten. Unregistering a Store that was already
    // replaced leaves the newer one in place.
    if (g_store == store) g_store = nullptr;
}

SettingsModel& settingsModel() { return registered().settings().model(); }
QString GetDefaultSetting(const QString& key) { return registered().settings().getDefaultSetting(key); }
bool SaveDefaultSetting(const QString& key, const QString& label)
{
    return registered().settings().saveDefaultSetting(key, label);
}

bool OpenDBaseConnection() { return registered().database().openDBaseConnection(); }
void CloseDBaseConnection() { registered().database().closeDBaseConnection(); }
void releaseDBaseConnection() { registered().database().releaseDBaseConnection(); }
QString DBasePath() { return registered().database().path(); }
void setDBasePath(const QString& path) { registered().database().setPath(path); }
QSqlDatabase dbase() { return registered().database().handle(); }
bool execBound(const QString& sql, const QVariantList& values, QString* error, int* rowsAffected)
{
    return registered().database().execBound(sql, values, error, rowsAffected);
}
QSqlQuery selectBound(const QString& sql, const QVariantList& values, QString* error)
{
    return registered().database().selectBound(sql, values, error);
}

bool ReadConfigFile() { return registered().pathFile().readConfigFile(); }
void UpdateDatabase(bool fixLists) { registered().schema().updateDatabase(fixLists); }
void RemoveNullValues(const QString& table) { registered().schema().removeNullValues(table); }
bool RefreshListTables() { return registered().pickLists().refreshListTables(); }
QSqlQueryModel* pickListModel(const QString& table) { return registered().pickLists().pickListModel(table); }

std::optional<qint64> insertTestWithPoints(const NewTestRow& row, const std::vector<DataPoint>& points,
                                           std::size_t firstIndex, QString* error)
{
    // Forwards to the connection overload with the registered database, so the open, read-only and
    // transaction checks all apply.
    return insertTestWithPoints(registered().database(), row, points, firstIndex, error);
}

} // namespace talvo
