// The outside programs started from the settings window and the firmware
// loader's settings file.

#include "settings_fixture.h"

using namespace talvo;
using namespace talvo::test;

namespace {

TEST_F(SettingsWindowTest, ProgramsStartByAbsolutePathWithTheirArguments)
{
    // Unlocks once so the first formActivate below can be run after relocking.
    unlock();
    const struct {
        const char* button;
        QString program;
        QStringList args;
    } cases[] = {
        {"Cb_Drivers", QStringLiteral("TalvoEDG_Drivers.exe"), {}},
        {"cb_SetupDashboard", QStringLiteral("EDGTestDataExportUtility.exe"), {QStringLiteral("-u")}},
        {"cb_UpdateFirmware", QStringLiteral("Moxel Loader v2.exe"), {}},
    };
    // The SiteName change only shows after formActivate, so the model is locked again, the window
    // reactivated, and unlocked once more through the password window.
    sql(QStringLiteral("UPDATE t_default_settings SET SiteName = ''"));   // the dashboard button shows
    model.adminUnlocked = false;
    window->formActivate();
    unlock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // placeProgram returns the full path inside the program folder, which the launch must
        // match exactly.
        const QString path = placeProgram(c.program);
        // Cleared per button so the size check counts only this click.
        launcher.launches.clear();
        w<QPushButton>(c.button)->click();
        ASSERT_EQ(launcher.launches.size(), 1);
        EXPECT_EQ(launcher.launches[0].program, path);
        EXPECT_TRUE(QFileInfo(launcher.launches[0].program).isAbsolute());
        EXPECT_EQ(launcher.launches[0].args, c.args);
        // The launcher double records the current folder at launch time, so this checks the
        // program runs from the test's working folder and not the program folder.
        EXPECT_EQ(launcher.launches[0].workingFolder, QDir::currentPath());
    }
    // On failure the message lists the prompts that were not expected.
    EXPECT_TRUE(prompter.clean()) << prompter.unexpected().join('\n').toStdString();
}

TEST_F(SettingsWindowTest, MissingOrFailingProgramIsToldAndNothingElseHappens)
{
    // The program is not placed yet, so the click must show this box and launch nothing.
    prompter.expect(PromptAnswer::Ok, QStringLiteral("\"TalvoEDG_Drivers.exe\" is not in the program folder"));
    w<QPushButton>("Cb_Drivers")->click();
    EXPECT_TRUE(launcher.launches.isEmpty());
    EXPECT_EQ(prompter.lastBox().icon, PromptIcon::Exclamation);

    placeProgram(QStringLiteral("TalvoEDG_Drivers.exe"));
    // Now the file exists but starting it fails, so one launch is tried and a second box is
    // expected.
    launcher.result = false;
    prompter.expect(PromptAnswer::Ok, QStringLiteral("could not be started"));
    w<QPushButton>("Cb_Drivers")->click();
    EXPECT_EQ(launcher.launches.size(), 1);
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    // Neither failure closes the settings window.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SettingsWindowTest, FirmwareUpdateWritesThePortAndFreesTheLinkFirst)
{
    unlock();
    placeProgram(QStringLiteral("Moxel Loader v2.exe"));
    const QString ini = QDir::current().filePath(QStringLiteral("Moxel Loader.ini"));
    // PortDelay is a different key and must survive the rewrite unchanged.
    ASSERT_TRUE(writeFile(ini, "[Loader]\r\nPortDelay=5\r\nPort=COM3\r\n"));
    model.setCommPortText(QStringLiteral("12"));
    // Pretends a port search is running; the double's findCommPort toggles this flag.
    link.searching = true;
    log.clear();
    w<QPushButton>("cb_UpdateFirmware")->click();
    EXPECT_EQ(fileBytes(ini), QByteArray("[Loader]\r\nPortDelay=5\r\nPort=COM12\r\n"));
    // The running search is stopped first, then live force and the port, and the loader starts
    // last.
    EXPECT_EQ(log, (QStringList{"findCommPort", "stopLiveForce", "closePort", "start Moxel Loader v2.exe"}));
    // The single findCommPort call toggled the search off.
    EXPECT_FALSE(link.searching);

    // No search running: it is not started by the update.
    log.clear();
    w<QPushButton>("cb_UpdateFirmware")->click();
    EXPECT_EQ(log, (QStringList{"stopLiveForce", "closePort", "start Moxel Loader v2.exe"}));
    EXPECT_TRUE(prompter.clean());
}

TEST_F(SettingsWindowTest, LoaderSettingsFileCases)
{
    const QString ini = QDir::current().filePath(QStringLiteral("Moxel Loader.ini"));
    struct FileCase {
        const char* what;
        std::optional<QByteArray> before;   // nullopt: no file
        const char* port;
        std::optional<QByteArray> after;    // nullopt: no file
    } cases[] = {
        {"no file", std::nullopt, "5", std::nullopt},
        {"empty file removed", QByteArray(), "5", std::nullopt},
        {"port changed", QByteArray("Port=COM3"), "5", QByteArray("Port=COM5\r\n")},
        {"empty port box", QByteArray("Port=COM3\n"), "", QByteArray("Port=COM3\n")},
        {"unreadable port line", QByteArray("Port=COMxx\n"), "5", QByteArray("Port=COMxx\n")},
        {"unchanged file untouched", QByteArray("Port=COM5\r\n"), "5", QByteArray("Port=COM5\r\n")},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with no file, then writes its own if it has one.
        QFile::remove(ini);
        if (c.before) {
            ASSERT_TRUE(writeFile(ini, *c.before));
        }
        model.setCommPortText(QLatin1String(c.port));
        // Called directly, so no unlock, launch or program folder is needed.
        window->updateLoaderIniPort();
        // Existence is checked on its own so the "no file" and "empty file removed" cases both end
        // with no file.
        EXPECT_EQ(QFile::exists(ini), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(fileBytes(ini), *c.after);
        }
    }
    EXPECT_TRUE(prompter.clean());
}

TEST_F(SettingsWindowTest, ReadOnlyLoaderSettingsFileIsToldAndTheLoaderStillStarts)
{
    unlock();
    placeProgram(QStringLiteral("Moxel Loader v2.exe"));
    const QString ini = QDir::current().filePath(QStringLiteral("Moxel Loader.ini"));
    ASSERT_TRUE(writeFile(ini, "Port=COM3\r\n"));
    // The test stops here when the file cannot be made read-only on this machine.
    ASSERT_TRUE(makeReadOnly(ini));
    model.setCommPortText(QStringLiteral("8"));
    prompter.expect(PromptAnswer::Ok, QStringLiteral("The port could not be written to the firmware loader's settings file"));
    w<QPushButton>("cb_UpdateFirmware")->click();
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    // The failed write leaves the file's bytes as they were.
    EXPECT_EQ(fileBytes(ini), QByteArray("Port=COM3\r\n"));
    // The loader is still started once after the write failure was shown.
    EXPECT_EQ(launcher.launches.size(), 1);
}

} // namespace
