#pragma once
// A file of an older version that can only be read is read as the upgrade
// would leave it. On a connection that reads it, temporary views named like
// the test table and the settings table stand in front of them and add the
// columns the file lacks, each holding what the upgrade gives the rows it
// finds: the column's DEFAULT, else what the null repair puts in; a pick list
// the file lacks holds the values the upgrade would fill it with. Every
// reader (the list, the charts, the export, settings by key, the pick lists)
// then finds what it knows. The views live in the connection's memory, never
// in the file; writing through them fails as writing to a read-only database
// does.

#include <QSqlDatabase>
#include <QString>

namespace talvo {

// Puts the views in place on an open connection where the file lacks columns
// or pick lists the upgrade adds; does nothing where it has them all (or
// where the test or settings table is missing altogether). False (error set)
// when views were needed but could not be made.
bool readAsUpgraded(const QSqlDatabase& db, QString* error = nullptr);

} // namespace talvo
