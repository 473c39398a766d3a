/*
 * Lets the operator switch the test database. The chooser opens at the current path,
 * SettingsStorage checks the pick and records it, and SettingsModel's path text changes only once
 * both steps have succeeded.
 */
#include "database_browser.h"

#include "settings_host.h"
#include "settings_storage.h"

#include "store/settings_model.h"

#include <QDir>

namespace talvo {

// kFilter lists its file types separated by ";;", with the program's own data files first.
const QString DatabaseBrowser::kTitle = QStringLiteral("Select Database File");
const QString DatabaseBrowser::kFilter =
    QStringLiteral("Talvo Datafiles (*.tlv);;Talvo Backup Files (*.bak);;All files (*.*)");

DatabaseBrowser::DatabaseBrowser(Services& services, SettingsModel& model, SettingsStorage& storage,
                                 DatabaseFileChooser& chooser)
    : services_(services), model_(model), storage_(storage), chooser_(chooser)
{
}

bool DatabaseBrowser::browse()
{
    // An empty result means the dialog was cancelled, and nothing changes.
    const QString chosen = chooser_.chooseDatabaseFile(kTitle, kFilter, storage_.databasePath());
    if (chosen.isEmpty()) return false;
    const QString current = QDir::toNativeSeparators(storage_.databasePath());
    QString why;
    // A file that is not a database of this program is refused before the path file is touched,
    // and the message names the path still in use.
    if (!storage_.isProgramDatabase(chosen, &why)) {
        services_.prompter.msgBox(why + QStringLiteral("\r\n\r\nThe database in use stays \"%1\".").arg(current),
                                  PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    if (!storage_.useDatabasePath(chosen, &why)) {
        services_.prompter.msgBox(
            QStringLiteral("The new database location could not be written to the path file: %1\r\n\r\n"
                           "The database in use stays \"%2\".").arg(why, current),
            PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    model_.databasePathText = chosen;
    return true;
}

} // namespace talvo
