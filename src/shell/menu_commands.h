#pragma once
// The commands of the main window's menus: the tester tabs they show, the
// windows they open, the database maintenance they run, the outside programs
// (started by absolute path from the program folder, with a message when one
// is missing), the user manual and the software-updates page (opened through
// the desktop). Exit, Settings and the hidden Options item are the main
// window's own, Test Sharpness the new-test screen's; the Roughness Test
// command goes to the program's parts.

#include "common/services.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace talvo {

struct SettingsModel;
class AnalysisNotifier;
class Desktop;
class MainWindow;
class ProgramParts;
class RunController;
class Store;
class TestList;

class MenuCommands : public QObject {
    Q_OBJECT
public:
    // What the commands act on.
    struct Uses {
        QString programFolder;   // where the outside programs and the user manual are
        Services& services;
        SettingsModel& settings;
        Store& store;
        RunController& controller;
        AnalysisNotifier& notifier;
        TestList& testList;
        ProgramParts& parts;
    };
    // Connects every menu item of the window to its command.
    MenuCommands(const Uses& uses, MainWindow& window, Desktop& desktop, QObject* parent = nullptr);

    // Names of the outside programs, in the program folder.
    static const QString kDashboardUtility;   // "EDGTestDataExportUtility.exe"
    static const QString kCompactCommand;     // "EDG_CompactDatabase"
    static const QString kBackupUtility;      // "Talvo Database Utility.exe"
    // The page opened by Help > Downloads (setting "help/SoftwareUpdatesPage"
    // of the program's settings file, else the maker's page).
    static QString softwareUpdatesPage();
    // The user manual's file name for a language list text ("FR-French" ...).
    static QString userManualFile(const QString& languageText);

    void showTesterTab(int tab);
    void mnuPrintGraphsClick();       // mnu_Print_Graphs
    void mnuDashboardexportClick();   // mnu_dashboardexport
    void mnuExportDataClick();        // mnu_Export_data
    void mnuCompactdbaseClick();      // mnu_compactdbase
    void mnuBackupRestoreClick();     // mnuBackupRestore
    void mnuRoughTestClick();         // mnu_rough_test
    void mnuSearchTestsClick();       // mnu_search_tests
    void mnuViewGraphsClick();        // mnu_view_graphs
    void mnuManualControlsClick();    // mnu_manual_controls
    void mnuConnectToEdgClick();      // mnu_ConnectToEDG
    void mnuSqlClick();               // mnu_sql
    void mnuCheckDbaseClick();        // mnu_check_dbase
    void mnuUpdateScoresClick();      // mnu_update_scores
    void mnuDeleteAllTestsClick();    // mnu_delete_all_tests
    void mnuUserManualClick();        // mnu_UserManual
    void mnuDownloadsClick();         // mnu_Downloads
    void mnuAboutClick();             // mnu_about

    // Starts an outside program of the program folder; tells the operator when
    // it is missing or could not be started. True when it was started.
    bool runOutsideProgram(const QString& name, const QStringList& args);

private:
    void connectMenus();
    void notOpened(const QString& what, const QString& where);

    Uses uses_;
    MainWindow& window_;
    Desktop& desktop_;
};

} // namespace talvo
