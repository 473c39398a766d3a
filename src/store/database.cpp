#include "database.h"

#include <QDir>

namespace talvo {

Database::Database(const Services& services, StoreHost& host, QObject* parent)
    : SqlConnection(QStringLiteral("talvo_db"), parent), services_(services), host_(host)
{
}

QString Database::defaultPath() { return QDir::current().absoluteFilePath(kDefaultDatabaseName); }

QString Database::effectivePath() const { return path_.isEmpty() ? defaultPath() : path_; }

bool Database::openDBaseConnection()
{
    QString why;
    if (openFile(effectivePath(), &why)) return true;
    Prompter& p = services_.prompter;
    p.msgBox(QStringLiteral("Error opening database.  Please ensure that the correct database path is available.")
                 + QStringLiteral("\n\n") + why,
             PromptButtons::Ok, PromptIcon::None);
    const PromptAnswer a =
        p.msgBox(QStringLiteral("Do you want to find an alternative file now?"), PromptButtons::YesNo,
                 PromptIcon::None);
    if (a == PromptAnswer::Yes) {
        host_.browseDatabasePath();
        host_.requestQuit();
    } else {
        host_.requestImmediateExit();
    }
    return false;
}

} // namespace talvo
