#pragma once
// New database files: the base schema that every older file holds, and a file
// of the current schema with its one settings row (a fresh machine's default
// database). Neither touches the database in use.
//
// A new file is built whole under a temporary name in the same folder and then
// moved into place in one step, so that a program stopped half-way (a crash, a
// kill, a power cut) leaves either no file or a complete one, never a part.

#include <QString>
#include <QStringList>

namespace talvo {

// The base schema (the tables and columns every older file holds) as SQL
// statements; the upgrade starts from it.
QStringList baseSchemaStatements();
// Creates a new database file with the base schema and its one settings row
// (an old-version file). Fails when the file exists.
bool createBaseDatabase(const QString& path, QString* error = nullptr);
// Creates a new database file with the current schema and its settings row,
// the program's version stored. Fails when the file exists; nothing is left
// behind on failure.
bool createDatabase(const QString& path, QString* error = nullptr);
// Puts a new current database in place of a file that holds no test (the
// caller has made sure of that), in one step. Its old journal files go too.
bool replaceWithNewDatabase(const QString& path, QString* error = nullptr);
// Removes what creations of path that were stopped half-way left beside it
// (their temporary files). A creation does it first; a start that finds the
// file in place does it too, since a creation stopped in the moment between
// putting the file in place and dropping its temporary name leaves that name
// behind beside a complete file.
void removeStoppedCreations(const QString& path);

} // namespace talvo
