#include "schema.h"

#include "store/schema_steps.h"
#include "store/settings_table.h"

#include <QFileInfo>
#include <QSqlQuery>

#ifndef TALVO_VERSION_MAJOR
#define TALVO_VERSION_MAJOR 1
#define TALVO_VERSION_MINOR 0
#define TALVO_VERSION_PATCH 0
#endif

namespace talvo {

namespace {

// Points the schema's error list at one upgrade run and back at the outer one.
class UpgradeErrorScope {
public:
    UpgradeErrorScope(QStringList*& slot, QStringList* errors) : slot_(slot), outer_(slot) { slot_ = errors; }
    ~UpgradeErrorScope() { slot_ = outer_; }
    UpgradeErrorScope(const UpgradeErrorScope&) = delete;
    UpgradeErrorScope& operator=(const UpgradeErrorScope&) = delete;

private:
    QStringList*& slot_;
    QStringList* outer_;
};

const SettingDefinition& versionDefinition() { return *findSetting(kVersionKey); }

} // namespace

QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(TALVO_VERSION_MAJOR).arg(TALVO_VERSION_MINOR).arg(TALVO_VERSION_PATCH);
}

Schema::Schema(Database& db, const Services& services, StoreHost& host)
    : db_(db), services_(services), host_(host)
{
}

void Schema::updateDatabase(bool fixLists)
{
    // A file that cannot be opened, or is open for reading only, has been
    // reported by the open; nothing is written to it.
    if (!db_.openDBaseConnection() || db_.readOnly()) return;
    QStringList errors;
    const UpgradeErrorScope scope(upgradeErrors_, &errors);
    upgradeFault_ = StorageFault::None;

    // The settings table, the version column and the version gate.
    createListTable(kSettingsTable, false);
    addColumn(kSettingsTable, kVersionKey, QStringLiteral("TEXT"));
    SchemaSteps(db_).hashClearAdminPassword();
    if (storedVersion() == programVersion()) return;

    upgradeTables(fixLists);
    repairNullsOfUpgrade(errors);
    finishUpgrade(errors);
}

// Columns, lists and settings columns, with the splash window following.
void Schema::upgradeTables(bool fixLists)
{
    host_.showSplash();
    services_.clock.pause(1);
    for (const AddedColumn& c : kAddedTestColumns) addColumn(kTestsTable, c.name, c.type);
    int step = 0;
    for (const PickListTable& t : pickListTables()) {
        host_.updateSplashProgress(QString::fromLatin1(t.table), step++);
        createListTable(QString::fromLatin1(t.table), fixLists);
        services_.clock.pause(1);
    }
    host_.updateSplashProgress(QStringLiteral("fields"), 11);
    services_.clock.pause(1);
    for (const SettingDefinition& d : settingDefinitions())
        if (d.key != kVersionKey) addColumn(kSettingsTable, d.column, d.sqlType, d.columnDefault);
}

// Nulls of both tables, each as the null repair does it (its own box on failure).
void Schema::repairNullsOfUpgrade(QStringList& errors)
{
    Feedback& fb = services_.feedback;
    SchemaSteps steps(db_);
    QString error;
    for (const QString& table : {kSettingsTable, kTestsTable}) {
        fb.resetProgressBar();
        if (steps.removeNulls(table, [&fb](double f) { fb.setProgressBar(f); }, &error)) continue;
        errors.append(error);
        fb.resetProgressBar();
        if (!noteFault())
            services_.prompter.msgBox(QStringLiteral("Error removing Null values from test info table"),
                                      PromptButtons::Ok, PromptIcon::None);
    }
    fb.resetProgressBar();
}

// A complete upgrade ends with a restart (quitting is the program's job) and
// stores the version. One that could not complete says what failed (a full
// disk or a read-only file in its one message) and lets the program go on: the
// version is not stored, so a later start tries again, and no restart is asked
// for that could not change anything.
void Schema::finishUpgrade(const QStringList& errors)
{
    Prompter& p = services_.prompter;
    if (upgradeFault_ != StorageFault::None) {
        db_.reportStorageFault(upgradeFault_);
    } else if (!errors.isEmpty()) {
        p.msgBox(QStringLiteral("The database could not be fully updated:\n") + errors.join(QLatin1Char('\n')),
                 PromptButtons::Ok, PromptIcon::Exclamation);
    } else {
        p.msgBox(QStringLiteral("Database updated.  Please restart program to apply changes."), PromptButtons::Ok,
                 PromptIcon::None, QStringLiteral("Database Updated"));
        host_.requestQuit();
        saveVersion();
    }
    host_.hideSplash();
}

bool Schema::noteFault()
{
    const StorageFault f = db_.lastFault();
    if (f != StorageFault::ReadOnly && f != StorageFault::DiskFull) return false;
    upgradeFault_ = f;
    return true;
}

// The stored version as a settings read gives it; a failed read takes the
// automatic check.
QString Schema::storedVersion()
{
    if (!db_.openDBaseConnection()) return {};
    const StoredSetting s = readStoredSetting(db_, versionDefinition());
    db_.closeDBaseConnection();
    if (!s.ok) {
        checkAfterFailedSettingsRead();
        return {};
    }
    return settingText(versionDefinition(), s.value);
}

// Stores the program's version as saving the setting does, with its box on failure.
bool Schema::saveVersion()
{
    const SettingDefinition& def = versionDefinition();
    if (!db_.openDBaseConnection()) return false;
    QString error;
    const bool ok = writeStoredSetting(db_, def, programVersion(), &error);
    db_.closeDBaseConnection();
    if (!ok && !db_.reportStorageFault(db_.lastFault()))
        services_.prompter.msgBox(settingSaveFailureText(def.column, error), PromptButtons::Ok, PromptIcon::None);
    return ok;
}

void Schema::removeNullValues(const QString& table)
{
    // Nothing is repaired in a file open for reading only (the open said why).
    if (!db_.openDBaseConnection() || db_.readOnly()) return;
    Feedback& fb = services_.feedback;
    fb.resetProgressBar();
    QString error;
    const bool ok = SchemaSteps(db_).removeNulls(table, [&fb](double f) { fb.setProgressBar(f); }, &error);
    fb.resetProgressBar();
    db_.closeDBaseConnection();
    if (!ok && !db_.reportStorageFault(db_.lastFault()))
        services_.prompter.msgBox(QStringLiteral("Error removing Null values from test info table"), PromptButtons::Ok,
                                  PromptIcon::None);
}

void Schema::addColumn(const QString& table, const QString& column, const QString& type, const QString& defaultValue)
{
    // An invalid definition is noted without opening anything.
    if (SchemaSteps::validColumnDefinition(table, column, type) && !db_.openDBaseConnection()) return;
    SchemaSteps(db_, upgradeErrors_).addColumn(table, column, type, defaultValue);
    noteFault();
    db_.closeDBaseConnection();
}

void Schema::alterColumnType(const QString&, const QString&, const QString&)
{
    // SQLite keeps any column's values whatever their declared type and does not
    // enforce text lengths: there is nothing to change.
}

void Schema::createListTable(const QString& table, bool fixExisting)
{
    // An invalid name is noted without opening anything.
    if (SchemaSteps::validTableName(table) && !db_.openDBaseConnection()) return;
    SchemaSteps(db_, upgradeErrors_).createListTable(table, fixExisting);
    noteFault();
    db_.closeDBaseConnection();
}

bool Schema::populateListTable(const QString& table, QString* error)
{
    if (!findPickListTable(table)) {
        if (error) *error = QStringLiteral("%1 is not a pick-list table").arg(table);
        return false;
    }
    if (!db_.openDBaseConnection()) {
        if (error) *error = QStringLiteral("cannot open the database");
        return false;
    }
    const bool ok = SchemaSteps(db_).populateListTable(table, error);
    db_.closeDBaseConnection();
    return ok;
}

bool Schema::databaseIsCurrent()
{
    // Quietly: the file in use as it is open, or opened for this look only.
    const bool inUse = db_.isOpen() && db_.openPath() == QFileInfo(db_.effectivePath()).absoluteFilePath();
    if (!inUse && !db_.openFile(db_.effectivePath())) return false;
    QSqlQuery q =
        db_.selectBound(QStringLiteral("SELECT UpdatedByVersion FROM t_default_settings ORDER BY rowid LIMIT 1"));
    return q.isActive() && q.next() && q.value(0).toString() == programVersion();
}

void Schema::checkAfterFailedSettingsRead()
{
    // A file open for reading only cannot be repaired, and the open has said
    // why: the read gives its default.
    if (db_.readOnly()) return;
    Prompter& p = services_.prompter;
    if (db_.dbaseChecked()) {
        p.msgBox(QStringLiteral("Error refreshing tables.  Restart the software and if the problem repeats check "
                                "that the operating software is installed correctly"),
                 PromptButtons::Ok, PromptIcon::None);
        return;
    }
    db_.setDBaseChecked();
    p.msgBox(QStringLiteral("Error refreshing tables.  Checking Database..."), PromptButtons::Ok,
             PromptIcon::Information);
    updateDatabase(false);
    removeNullValues(kTestsTable);
    p.msgBox(QStringLiteral("Database has been updated and checked.  Please restart the program to enable the "
                            "updated functionality."),
             PromptButtons::Ok, PromptIcon::None);
    host_.requestQuit();
}

bool Schema::checkAfterFailedListRefresh()
{
    if (db_.readOnly()) return true;  // as after a failed settings read; the other lists are read
    Prompter& p = services_.prompter;
    if (db_.dbaseChecked()) {
        p.msgBox(QStringLiteral("Error refreshing tables.  Check that the operating software is installed correctly."),
                 PromptButtons::Ok, PromptIcon::None);
        return false;
    }
    db_.setDBaseChecked();
    p.msgBox(QStringLiteral("Error refreshing tables.  Checking Database...\nPlease try again and if the problem "
                            "persists contact your software vendor"),
             PromptButtons::Ok, PromptIcon::Information);
    updateDatabase(false);
    removeNullValues(kTestsTable);
    return true;
}

} // namespace talvo
