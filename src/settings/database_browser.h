#pragma once
// "Browse": the operator picks another test database file. Only an existing
// database of this program is taken; it becomes the path in use and is written
// to the path file (the database itself is opened by the next operation).
// Anything else is refused with a message and the old path stays.

#include "common/services.h"

namespace talvo {

struct SettingsModel;
class DatabaseFileChooser;
class SettingsStorage;

class DatabaseBrowser {
public:
    DatabaseBrowser(Services& services, SettingsModel& model, SettingsStorage& storage, DatabaseFileChooser& chooser);

    // True when a new database path is in use.
    bool browse();

    static const QString kTitle;
    static const QString kFilter;

private:
    Services& services_;
    SettingsModel& model_;
    SettingsStorage& storage_;
    DatabaseFileChooser& chooser_;
};

} // namespace talvo
