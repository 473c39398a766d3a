#pragma once
// The commands of the main window's menus: the tester tabs they show, the
// windows they open, the database maintenance they run, the outside programs
// (started by absolute path from the program folder, with a message when one
// is missing), the user manual and the software-updates page (opened through
// the desktop). Exit, Settings and the hidden Options item are the main
// window's own, Test Sharpness the new-test screen's; the Roughness Test
// command goes to the program's parts.

#include <QObject>
#include <QString>
#include <QStringList>

namespace talvo {

class Desktop;
class Program;
class MainWindow;

class MenuCommands : public QObject {
    Q_OBJECT
public:
    // Connects every menu item of the window to its command.
    MenuCommands(Program& program, MainWindow& window, Desktop& desktop, QObject* parent = nullptr);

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
    void printGraphs();           // mnu_Print_Graphs
    void dashboardExport();       // mnu_dashboardexport
    void exportData();            // mnu_Export_data
    void compactDatabase();       // mnu_compactdbase
    void backupRestore();         // mnuBackupRestore
    void roughTest();             // mnu_rough_test
    void searchTests();           // mnu_search_tests
    void viewGraphs();            // mnu_view_graphs
    void manualControls();        // mnu_manual_controls
    void connectToTester();       // mnu_ConnectToEDG
    void sql();                   // mnu_sql
    void checkDatabase();         // mnu_check_dbase
    void updateScores();          // mnu_update_scores
    void deleteAllTests();        // mnu_delete_all_tests
    void userManual();            // mnu_UserManual
    void downloads();             // mnu_Downloads
    void about();                 // mnu_about

    // Starts an outside program of the program folder; tells the operator when
    // it is missing or could not be started. True when it was started.
    bool runOutsideProgram(const QString& name, const QStringList& args);

private:
    void connectMenus();
    void notOpened(const QString& what, const QString& where);

    Program& program_;
    MainWindow& window_;
    Desktop& desktop_;
};

} // namespace talvo
