#pragma once
// The administrator password: kept as a salted PBKDF2-SHA256 hash, never in the
// clear; the built-in default lives in the program's own settings file
// (talvo-edg.conf in the user's config folder).

#include <QSettings>
#include <QString>

#include <memory>

namespace talvo {

// The program's own settings file: talvo-edg.conf in the user's config folder.
std::unique_ptr<QSettings> programSettings();
// The default administrator password (program setting "admin/DefaultPassword",
// "Kel7o" unless changed there). An empty stored AdminPassword means this one.
QString defaultAdminPassword();

// Administrator password hashes: "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>".
QString hashAdminPassword(const QString& plain);
bool isAdminPasswordHash(const QString& stored);
// True when typed matches stored: a hash, the empty text (the default password)
// or a clear-text password left by an older file.
bool verifyAdminPassword(const QString& typed, const QString& stored);

} // namespace talvo
