#pragma once
// The database path file "config.dat" in the working folder: one line
// "DatabasePath=<path>". Read twice at start-up; written after a new database
// file has been chosen.

#include <QString>

namespace talvo {

inline const QString kPathFileName = QStringLiteral("config.dat");
// <cwd>/config.dat
QString pathFilePath();

// Reads the path file into DBasePath (shows a given path in the settings
// model's databasePathText), rewrites the file and closes the connection.
// No path file and no default database (a fresh machine): creates the default
// database with the current schema. Returns false only when the path file
// could not be written even with the default path (the caller reports it).
bool ReadConfigFile();
// Writes "DatabasePath=" + DBasePath + CR LF. False (with error) on failure.
bool WriteConfigFile(QString* error = nullptr);

} // namespace talvo
