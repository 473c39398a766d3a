#pragma once
// The database path file "config.dat" in the working folder: one line
// "DatabasePath=<path>". Read twice at start-up; written after a new database
// file has been chosen.

#include "store/database.h"
#include "store/settings_model.h"

#include <QString>

namespace talvo {

inline const QString kPathFileName = QStringLiteral("config.dat");

class PathFile {
public:
    PathFile(Database& db, SettingsModel& model);

    // <cwd>/config.dat
    static QString filePath();

    // Reads the path file into the database path in use (shows a given path in
    // the settings model's databasePathText), rewrites the file and closes the
    // connection. No path file and no default database (a fresh machine):
    // creates the default database with the current schema. Returns false only
    // when the path file could not be written even with the default path (the
    // caller reports it).
    bool readConfigFile();
    // Writes "DatabasePath=" + the path in use + CR LF (a file that holds just
    // that already is left as it is). False (with error) on failure.
    bool writeConfigFile(QString* error = nullptr);

private:
    bool readWithoutPathFile(bool freshMachine);
    void useDefaultPath();

    Database& db_;
    SettingsModel& model_;
};

} // namespace talvo

