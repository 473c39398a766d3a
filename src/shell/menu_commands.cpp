/*
 * Connects the main window's menu items to member commands by their action object names, then
 * carries the commands out. The commands switch tester tabs, start outside programs from the
 * program folder, check and rescore the database, and open the user manual and the updates page
 * through the desktop. The constructor first installs a MenuMnemonicGuard on the window, then
 * connects each named action the window has and skips any it lacks. Outside programs and the
 * manual are checked for existence before they are started or opened. Each failure ends in an
 * exclamation message box, not in an error passed back to the menu.
 */
#include "shell/menu_commands.h"

#include "analysis/points.h"
#include "common/prompts.h"
#include "instrument/run/run_controller.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/results_list.h"
#include "shell/analysis_bridge.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/menu_mnemonics.h"
#include "shell/program_parts.h"
#include "store/rescore.h"
#include "store/settings_model.h"
#include "store/store.h"
#include "results/list_pages.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace talvo {

namespace {

// Fallback for softwareUpdatesPage() when the settings hold no page of their own.
const QString kDefaultUpdatesPage = QStringLiteral("https://www.talvo.com/client-area/software-updates/");

} // namespace

const QString MenuCommands::kDashboardUtility = QStringLiteral("EDGTestDataExportUtility.exe");
// Has no extension, so runOutsideProgram's isFile check passes only for a file with exactly this
// name in the program folder.
const QString MenuCommands::kCompactCommand = QStringLiteral("EDG_CompactDatabase");
const QString MenuCommands::kBackupUtility = QStringLiteral("Talvo Database Utility.exe");

MenuCommands::MenuCommands(const Uses& uses, MainWindow& window, Desktop& desktop, QObject* parent)
    : QObject(parent), uses_(uses), window_(window), desktop_(desktop)
{
    // The guard is a child of this object, so it is destroyed with it and removes its application
    // event filter then.
    new MenuMnemonicGuard(window, this);
    connectMenus();
}

void MenuCommands::connectMenus()
{
    using Command = void (MenuCommands::*)();
    // Each row pairs an action's object name with the member it runs; a new menu command needs a
    // row here.
    const std::pair<const char*, Command> commands[] = {
        {"mnu_Print_Graphs", &MenuCommands::mnuPrintGraphsClick},
        {"mnu_dashboardexport", &MenuCommands::mnuDashboardexportClick},
        {"mnu_Export_data", &MenuCommands::mnuExportDataClick},
        {"mnu_compactdbase", &MenuCommands::mnuCompactdbaseClick},
        {"mnuBackupRestore", &MenuCommands::mnuBackupRestoreClick},
        {"mnu_rough_test", &MenuCommands::mnuRoughTestClick},
        {"mnu_search_tests", &MenuCommands::mnuSearchTestsClick},
        {"mnu_view_graphs", &MenuCommands::mnuViewGraphsClick},
        {"mnu_manual_controls", &MenuCommands::mnuManualControlsClick},
        {"mnu_ConnectToEDG", &MenuCommands::mnuConnectToEdgClick},
        {"mnu_sql", &MenuCommands::mnuSqlClick},
        {"mnu_check_dbase", &MenuCommands::mnuCheckDbaseClick},
        {"mnu_update_scores", &MenuCommands::mnuUpdateScoresClick},
        {"mnu_delete_all_tests", &MenuCommands::mnuDeleteAllTestsClick},
        {"mnu_UserManual", &MenuCommands::mnuUserManualClick},
        {"mnu_Downloads", &MenuCommands::mnuDownloadsClick},
        {"mnu_about", &MenuCommands::mnuAboutClick},
    };
    for (const auto& [name, command] : commands) {
        QAction* item = window_.menuAction(QLatin1String(name));
        if (!item)
            continue;   // the main window has no such item
        // The member pointer is captured through an init-capture, because a structured binding
        // cannot be captured directly in C++17. Using this as the context drops the connection
        // when the commands object is destroyed.
        connect(item, &QAction::triggered, this, [this, command = command] { (this->*command)(); });
    }
}

QString MenuCommands::softwareUpdatesPage()
{
    // Read on every call rather than cached, so the page is looked up again at each Downloads
    // click.
    return programSettings()->value(QStringLiteral("help/SoftwareUpdatesPage"), kDefaultUpdatesPage).toString();
}

QString MenuCommands::userManualFile(const QString& languageText)
{
    // Only the first two characters count, and they are compared case-sensitively. For example,
    // "FR-French" gives "EDG410e_FR.pdf", "SW…" gives "EDG410e_SW.pdf", and anything else,
    // including "fr", an empty text or a one-letter text, gives "EDG410e.pdf".
    const QString code = languageText.left(2);
    QString name = QStringLiteral("EDG410e");
    if (code == QLatin1String("FR"))
        name = QStringLiteral("EDG410e_FR");
    else if (code == QLatin1String("SW"))
        name = QStringLiteral("EDG410e_SW");
    return name + QStringLiteral(".pdf");
}

void MenuCommands::showTesterTab(int tab) { window_.testerTabs()->setCurrentIndex(tab); }

void MenuCommands::mnuPrintGraphsClick() { showTesterTab(MainWindow::PrintExportTab); }
// Print Graphs and Export Data both lead to the same Print/Export tab.
void MenuCommands::mnuExportDataClick() { showTesterTab(MainWindow::PrintExportTab); }
void MenuCommands::mnuViewGraphsClick() { showTesterTab(MainWindow::GraphsTab); }
void MenuCommands::mnuManualControlsClick() { showTesterTab(MainWindow::ManualTab); }
void MenuCommands::mnuSqlClick() { showTesterTab(MainWindow::SqlTab); }

// Only the dashboard utility is given an argument ("-u"); the other two programs start with none.
void MenuCommands::mnuDashboardexportClick() { runOutsideProgram(kDashboardUtility, {QStringLiteral("-u")}); }
void MenuCommands::mnuCompactdbaseClick() { runOutsideProgram(kCompactCommand, {}); }
void MenuCommands::mnuBackupRestoreClick() { runOutsideProgram(kBackupUtility, {}); }

bool MenuCommands::runOutsideProgram(const QString& name, const QStringList& args)
{
    const QString path = QDir(uses_.programFolder).filePath(name);
    // The existence check comes first, so a missing program gets its own message naming the
    // folder, apart from a failure to start.
    if (!QFileInfo(path).isFile()) {
        uses_.services.prompter.msgBox(
            QStringLiteral("The program \"%1\" was not found in the program folder:\r\n%2")
                .arg(name, QDir::toNativeSeparators(uses_.programFolder)),
            PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    if (!uses_.parts.startProgram(path, args)) {
        uses_.services.prompter.msgBox(
            QStringLiteral("The program \"%1\" could not be started.").arg(QDir::toNativeSeparators(path)),
            PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    return true;
}

void MenuCommands::mnuRoughTestClick() { uses_.parts.roughTestClicked(); }

void MenuCommands::mnuSearchTestsClick()
{
    showTesterTab(MainWindow::ListTab);
    // The test-type filter is preset to the current test type; when the filter panel has no such
    // combo, the tab switch is all that happens.
    if (FilterCombo* kind = window_.selectionPage()->filters()->combo(ListFilter::TestType))
        kind->setFilterText(uses_.settings.curTestType);
}

void MenuCommands::mnuConnectToEdgClick() { uses_.controller.findCommPort(); }

void MenuCommands::mnuCheckDbaseClick()
{
    Feedback& fb = uses_.services.feedback;
    Store& store = uses_.store;
    // A file open for reading only can be neither upgraded nor repaired.
    if (store.database().refuseChangeWhenReadOnly()) return;
    fb.updateStatusBar(QStringLiteral("Checking Database..."));
    // The steps below run one after another, between the hourglass and the restored pointer, with
    // the status text shown the whole time.
    fb.showHourglass();
    store.schema().updateDatabase(true);
    store.schema().removeNullValues(QStringLiteral("t_KnifeTests"));
    // The pick lists are refreshed after the schema update and the null-value cleanup, so they
    // read the updated tables.
    store.pickLists().refreshListTables();
    fb.statusBarReady();
    fb.showDefaultPointer();
}

void MenuCommands::mnuUpdateScoresClick()
{
    AnalysisContext context = windowAnalysisContext(uses_.settings, uses_.controller, uses_.services.translator, window_);
    // The stored tests are loaded and analysed in a state of their own: the
    // test just captured stays as the run holds it.
    AnalysisState state;
    Rescorer rescorer(uses_.store.database(), uses_.services, state, context, uses_.notifier);
    RescoreOptions options;
    // True only for captured data that is not yet saved, e.g. newTestData true and testSaved false
    // gives true; a saved test gives false.
    options.unsavedTestOnScreen = uses_.controller.flags().newTestData && !uses_.controller.flags().testSaved;
    // The test list is reloaded only when the rescore actually ran.
    if (rescorer.updateAllScores(options).ran)
        uses_.testList.updateTestList();
}

void MenuCommands::mnuDeleteAllTestsClick() { uses_.store.pickLists().deleteAllTests(); }

void MenuCommands::notOpened(const QString& what, const QString& where)
{
    // Produces "<what> could not be opened:", a Windows line break, then the location.
    uses_.services.prompter.msgBox(what + QStringLiteral(" could not be opened:\r\n") + where, PromptButtons::Ok,
                                   PromptIcon::Exclamation);
}

void MenuCommands::mnuUserManualClick()
{
    // For example, language "FR-French" gives <programFolder>/EDG410e_FR.pdf.
    const QString path = QDir(uses_.programFolder).filePath(userManualFile(uses_.settings.language));
    if (!QFileInfo(path).isFile()) {
        uses_.services.prompter.msgBox(
            QStringLiteral("The user manual was not found:\r\n") + QDir::toNativeSeparators(path), PromptButtons::Ok,
            PromptIcon::Exclamation);
        return;
    }
    if (!desktop_.openUrl(QUrl::fromLocalFile(path)))
        notOpened(QStringLiteral("The user manual"), QDir::toNativeSeparators(path));
}

void MenuCommands::mnuDownloadsClick()
{
    const QString page = softwareUpdatesPage();
    // The settings text is turned straight into a URL; any failure to open it shows that text back
    // to the operator.
    if (!desktop_.openUrl(QUrl(page)))
        notOpened(QStringLiteral("The software-updates page"), page);
}

// The About window is opened by its registered name.
void MenuCommands::mnuAboutClick() { window_.showSecondaryWindow(QStringLiteral("frmAbout")); }

} // namespace talvo
