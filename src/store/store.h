#pragma once
// The store of one program run: the database in use, its schema, the settings
// by key, the pick lists and the path file, built on one another. The program
// owns one; tests make their own. Hand each module the part it uses.
//
// The store (this folder) owns the test database: connection, schema upgrade
// and repair, settings by key, path file, pick-list tables, writing tests and
// re-scoring them.

#include "common/services.h"
#include "store/database.h"
#include "store/path_file.h"
#include "store/pick_lists.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/settings_store.h"
#include "store/store_host.h"

namespace talvo {

class Store {
public:
    Store(SettingsModel& model, const Services& services, StoreHost& host);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    Database& database() { return database_; }
    Schema& schema() { return schema_; }
    SettingsStore& settings() { return settings_; }
    PickLists& pickLists() { return pickLists_; }
    PathFile& pathFile() { return pathFile_; }

private:
    Database database_;
    Schema schema_;
    SettingsStore settings_;
    PickLists pickLists_;
    PathFile pathFile_;
};

} // namespace talvo
