#pragma once
// TRANSITIONAL: delete this file, transitional.cpp and the includes of it at
// the end of the store's headers once instrument/, testinfo/ and shell/ take
// the store's objects (store.h) directly.
//
// It keeps the free functions those modules call today, under their old names,
// forwarding to the Store the program registers. Calling one while no Store is
// registered throws std::logic_error: there is no built-in fallback.

#include "common/services.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QSqlQueryModel;

namespace talvo {

class Store;
struct SettingsModel;
struct NewTestRow;
struct DataPoint;

// The Store the free functions below forward to.
void registerTransitionalStore(Store* store);
// Forgets store if it is the one registered.
void unregisterTransitionalStore(Store* store);


// Settings (SettingsStore).
SettingsModel& settingsModel();
QString GetDefaultSetting(const QString& key);
bool SaveDefaultSetting(const QString& key, const QString& label = {});

// The database in use (Database).
bool OpenDBaseConnection();
void CloseDBaseConnection();
void releaseDBaseConnection();
QString DBasePath();
void setDBasePath(const QString& path);
QSqlDatabase dbase();
bool execBound(const QString& sql, const QVariantList& values = {}, QString* error = nullptr,
               int* rowsAffected = nullptr);
QSqlQuery selectBound(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

// The path file (PathFile), the schema (Schema), the pick lists (PickLists).
bool ReadConfigFile();
void UpdateDatabase(bool fixLists = false);
void RemoveNullValues(const QString& table = QStringLiteral("t_KnifeTests"));
bool RefreshListTables();
QSqlQueryModel* pickListModel(const QString& table);

// A new test on the database in use (test_writer.h).
std::optional<qint64> insertTestWithPoints(const NewTestRow& row, const std::vector<DataPoint>& points,
                                           std::size_t firstIndex = 1, QString* error = nullptr);

} // namespace talvo
