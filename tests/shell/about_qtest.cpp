// The About window: its captions filled on each showing (version, the maker's
// line with the year, company and site from the settings, the description and
// disclaimer of the language), the system information tool found through the
// registry or the message that it is unavailable, and F12 loading the model's
// settings into the tester.

#include "fake_clock.h"
#include "shell_fixture.h"

#include "settings/settings_host.h"
#include "shell/about_window.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "store/schema.h"
#include "store/settings_model.h"
#include "store/store.h"

#include <QLabel>
#include <QPushButton>

using namespace talvo;
using namespace talvo::testing;

namespace {

// Records every lookup as "key\value" and answers only for entries inserted under that joined
// string. That is why a test inserts a whole registry path such as kMsInfo as one entry.
struct FakeRegistry final : SystemRegistry {
    std::optional<QString> getKeyValue(const QString& key, const QString& value) override
    {
        asked << key + QLatin1Char('\\') + value;
        return values.contains(key + QLatin1Char('\\') + value) ? std::optional<QString>(values.value(key + '\\' + value))
                                                                 : std::nullopt;
    }
    QHash<QString, QString> values;
    QStringList asked;
};

// Records the program path of each start, ignores the arguments, and always reports success.
struct Launcher final : ProgramLauncher {
    bool startProgram(const QString& program, const QStringList& args) override
    {
        started << program;
        Q_UNUSED(args);
        return true;
    }
    QStringList started;
};

// Records the withSerialNumber flag of each load so tests can check both count and argument.
struct Loader final : TesterSettingsLoader {
    void loadEdgSettings(bool withSerialNumber) override { calls << withSerialNumber; }
    QList<bool> calls;
};

// The started-program fixture plus an About window built on the program's services, its settings
// store and these three fakes. Only scripted prompts are allowed from the start.
struct Started : StartedProgram {
    FakeRegistry registry;
    Launcher launcher;
    Loader loader;
    std::unique_ptr<AboutWindow> about;

    Started()
    {
        onlyScriptedBoxes();
        about = std::make_unique<AboutWindow>(
            program().services(),
            AboutWindowParts{program().store().settings(), launcher, loader, registry});
    }
    QString text(const char* name) const { return about->findChild<QLabel*>(QLatin1String(name))->text(); }
    // Sets the company and site names in the settings and saves both as default settings, so the
    // window reads them as stored values.
    void storeNames(const QString& company, const QString& site)
    {
        program().settings().company = company;
        program().settings().site = site;
        program().store().settings().saveDefaultSetting(QStringLiteral("CompanyName"));
        program().store().settings().saveDefaultSetting(QStringLiteral("SiteName"));
    }
};

// The registry entry holding the tool's full path. It is looked up first or second depending on
// the About window, and the test checks only the result.
const QString kMsInfo = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH");
// The registry entry holding the folder that contains the tool.
const QString kLocation = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO");

} // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    // The captions are filled on every showing, not once. After a hide, new names, a new clock
    // time and a new language all appear on the next show.
    void captionsAreFilledOnEachShowing()
    {
        Started s;
        s.storeNames(QStringLiteral("Acme Meats"), QStringLiteral("North"));
        s.about->show();
        QCOMPARE(s.about->windowTitle(), QStringLiteral("About Talvo EDG"));
        QCOMPARE(s.text("lblTitle"), QStringLiteral("Talvo EDG"));
        QCOMPARE(s.text("lblVersion"), QStringLiteral("Version ") + programVersion());
        QVERIFY(s.text("lblVersion").contains(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$"))));
        QVERIFY(s.text("lbl_copyright").endsWith(QStringLiteral(" 2026")));
        QCOMPARE(s.text("lbl_CompanyName"), QStringLiteral("Acme Meats"));
        QCOMPARE(s.text("lbl_SiteName"), QStringLiteral("North"));
        QVERIFY(s.text("lbl_AboutDescription").startsWith(QStringLiteral("The first choice")));
        QVERIFY(s.text("lblDisclaimer").endsWith(QStringLiteral("chain mail gloves should be worn whenever handling "
                                                              "knives and other blades.")));
        QCOMPARE(s.text("lbl_companynamelabel"), QStringLiteral("Company Name"));
        QCOMPARE(s.text("lbl_sitenamelabel"), QStringLiteral("Site / Facility Name"));

        // Changed while hidden: shown anew the next time, in the language chosen meanwhile.
        s.about->hide();
        s.storeNames(QStringLiteral("Beta Foods"), QString());
        s.clock.setNow(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)));
        s.program().settings().language = QStringLiteral("DE-German");
        s.program().parts().applyLanguage();
        s.about->show();
        QCOMPARE(s.text("lbl_CompanyName"), QStringLiteral("Beta Foods"));
        QCOMPARE(s.text("lbl_SiteName"), QString());
        QVERIFY(s.text("lbl_copyright").endsWith(QStringLiteral(" 2031")));
        QVERIFY(s.text("lbl_AboutDescription").startsWith(QStringLiteral("Die erste Wahl")));
        QVERIFY(s.text("lblDisclaimer").startsWith(QStringLiteral("Warnung")));
        QVERIFY(s.prompter.clean());
    }

    // The main window's own About window follows applyLanguage as well, captions and tooltips
    // alike.
    void theProgramsAboutWindowTakesTheLanguage()
    {
        Started s;
        s.program().settings().language = QStringLiteral("FR-French");
        s.program().parts().applyLanguage();
        QWidget* about = s.program().mainWindow()->secondaryWindow(QStringLiteral("frmAbout"));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lbl_sitenamelabel"))->text(), QStringLiteral("Nom du site"));
        QCOMPARE(about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->toolTip(),
                 QStringLiteral("Afficher les informations sur cet ordinateur"));
    }

    // Each row gives a registry entry and value, with placeholders for the temporary folders, and
    // whether the tool should be started. An empty key means no entry is inserted.
    void systemInformationTool_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");   // "<folder>" stands for a folder holding the tool
        QTest::addColumn<bool>("started");
        QTest::newRow("no registry entry") << QString() << QString() << false;
        QTest::newRow("its path") << kMsInfo << "<folder>/MSINFO32.EXE" << true;
        QTest::newRow("its path, the file missing") << kMsInfo << "<folder>/gone.exe" << false;
        QTest::newRow("its folder") << kLocation << "<folder>" << true;
        QTest::newRow("its folder without the tool") << kLocation << "<empty>" << false;
    }
    void systemInformationTool()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, started);
        Started s;
        QTemporaryDir tools, empty;
        QFile tool(tools.filePath(QStringLiteral("MSINFO32.EXE")));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.close();
        // "<folder>" becomes a folder that holds an empty MSINFO32.EXE, and "<empty>" becomes one
        // with no files. So the "gone.exe" and "<empty>" rows point at paths where no tool exists.
        value.replace(QStringLiteral("<folder>"), tools.path()).replace(QStringLiteral("<empty>"), empty.path());
        if (!key.isEmpty())
            s.registry.values.insert(key, value);
        // Only a failed lookup brings the message, so its Ok is scripted only then. A stray
        // message in a success row fails clean().
        if (!started)
            s.prompter.expect(PromptAnswer::Ok, QStringLiteral("System Information Is Unavailable At This Time"));
        s.about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
        QVERIFY2(s.prompter.clean(), qPrintable(s.prompter.unexpected().join('\n')));
        // The started path must equal the created file's full name. For the folder row this means
        // the tool's name is joined to the folder from the registry.
        if (started)
            QCOMPARE(s.launcher.started, QStringList{tool.fileName()});
        else
            QVERIFY(s.launcher.started.isEmpty());
        // Any prompt shown must have no icon and a single Ok button.
        for (const PromptRequest& r : s.prompter.shown()) {
            QCOMPARE(r.icon, PromptIcon::None);
            QCOMPARE(r.buttons, PromptButtons::Ok);
        }
    }

    // Only F12 loads the settings into the tester, and without the serial number. F11 does
    // nothing.
    void f12LoadsTheSettingsIntoTheTester()
    {
        Started s;
        s.about->show();
        QTest::keyClick(s.about.get(), Qt::Key_F11);
        QVERIFY(s.loader.calls.isEmpty());
        QTest::keyClick(s.about.get(), Qt::Key_F12);
        QCOMPARE(s.loader.calls, QList<bool>{false});
    }

    // No tester is attached, so unexpected prompts are allowed. The check is the status text
    // naming the default device.
    void f12OfTheProgramsAboutWindowSendsTheSettings()
    {
        Started s;
        s.prompter.allowUnexpected();   // no tester is attached
        s.program().settings().defaultDevice = QStringLiteral("EDG410e");
        QWidget* about = s.program().mainWindow()->secondaryWindow(QStringLiteral("frmAbout"));
        QTest::keyClick(about, Qt::Key_F12);
        const auto& relay = dynamic_cast<const FeedbackRelay&>(s.program().services().feedback);
        QVERIFY2(relay.status().contains(QStringLiteral("Loading settings for EDG410e")), qPrintable(relay.status()));
    }

    // OK hides only the About window and leaves the main window shown. The window has neither
    // minimize nor maximize hints.
    void okHidesTheWindow()
    {
        Started s;
        QWidget* about = s.program().mainWindow()->secondaryWindow(QStringLiteral("frmAbout"));
        s.program().mainWindow()->show();
        about->show();
        about->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QVERIFY(!about->isVisible());
        QVERIFY(s.program().mainWindow()->isVisible());
        // No minimize or maximize button.
        QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
};

QTEST_MAIN(AboutTest)
#include "about_qtest.moc"
