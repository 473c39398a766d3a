// The administrator lock: what locked and unlocked show, the password window,
// changing the password and the reset code.

#include "settings_fixture.h"

#include <QTest>

using namespace talvo;
using namespace talvo::test;

namespace {

// Object names of every control the lock disables and unlocking enables; several tests loop over
// this one list in both states.
const char* const kGuarded[] = {
    "chk_AutoSave", "chk_lockCustomFields", "chk_EnableEditLists", "lbl_databaseLocation", "lbl_defaultplant",
    "tb_DatabasePath", "cbx_language", "lbl_defaultdevice", "Cbx_defaultdevice", "cb_update_device_settings",
    "lbl_changePassword", "lbl_SharpScore", "tb_SharpScore", "lbl_VerySharpScore", "tb_VerySharpScore",
    "lbl_ExtremelySharpScore", "tb_ExtremelySharpScore", "tb_AcceptabilityLimit", "lbl_AcceptabilityLimit",
    "cb_DatabasePath", "lbl_CompanyName", "lbl_SiteName", "tb_Company", "tb_Site", "lbl_DashboardPassword",
    "lbl_DashboardUsername", "tb_DashboardPassword", "tb_DashboardUsername", "cb_UpdateFirmware",
    "chk_auto_upload_data", "chk_AskBeforeUploading"};

// The fixture starts the window locked. Company and site come from the database even while locked,
// but the dashboard password is masked as eight asterisks.
TEST_F(SettingsWindowTest, LockedWindowGuardsTheAdminSettings)
{
    for (const char* name : kGuarded) EXPECT_FALSE(w(name)->isEnabled()) << name;
    EXPECT_TRUE(w("fme_admin")->isEnabled());
    EXPECT_EQ(w<QGroupBox>("fme_admin")->title(), QStringLiteral("Admin Settings (locked: click here to unlock)"));
    EXPECT_TRUE(w("lbl_forgotPassword")->isVisible());
    EXPECT_TRUE(w("lbl_forgotPassword")->isEnabled());
    EXPECT_EQ(box("tb_Company")->text(), QStringLiteral("Acme"));   // from the store
    EXPECT_EQ(box("tb_Site")->text(), QStringLiteral("North"));
    EXPECT_EQ(box("tb_DashboardUsername")->text(), QStringLiteral("username"));
    EXPECT_EQ(box("tb_DashboardPassword")->text(), QStringLiteral("********"));
    EXPECT_EQ(box("tb_DashboardPassword")->echoMode(), QLineEdit::Password);
    // Controls outside the admin frame stay usable.
    EXPECT_TRUE(w("cmdApply")->isEnabled());
    EXPECT_TRUE(w("chk_ChartZeroLeft")->isEnabled());
}

// The dashboard button shows whenever company or site is empty, locked or not, and it is enabled
// only while unlocked. For example {"", "North", locked} is visible but disabled, and {"Acme",
// "North", unlocked} is hidden.
TEST_F(SettingsWindowTest, SetupDashboardShowsOnlyWithoutCompanyOrSite)
{
    const struct {
        const char* company;
        const char* site;
        bool unlocked;
        bool visible;
        bool enabled;
    } cases[] = {
        {"Acme", "North", false, false, false}, {"", "North", false, true, false}, {"Acme", "", false, true, false},
        {"Acme", "North", true, false, false},  {"", "", true, true, true},        {"Acme", "", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.company) + "/" + c.site + (c.unlocked ? " unlocked" : " locked"));
        // The settings row is changed in the database before formActivate so the window reads the
        // new company and site.
        sql(QStringLiteral("UPDATE t_default_settings SET CompanyName = ?, SiteName = ?"),
            {QString::fromLatin1(c.company), QString::fromLatin1(c.site)});
        // The lock is reset each round, because an unlock survives formActivate and would leak
        // into the next case.
        model.adminUnlocked = false;
        window->formActivate();
        if (c.unlocked) unlock();
        EXPECT_EQ(w("cb_SetupDashboard")->isVisible(), c.visible);
        // Whether the button is enabled is only checked when it is visible.
        if (c.visible) {
            EXPECT_EQ(w("cb_SetupDashboard")->isEnabled(), c.enabled);
        }
    }
}

TEST_F(SettingsWindowTest, PasswordWindowOpensOnTheFrameAndEnablesOkOnlyOnThePassword)
{
    EnterPasswordWindow* pw = window->enterPasswordWindow();
    EXPECT_EQ(pw->objectName(), QStringLiteral("frm_EnterPassword"));
    EXPECT_EQ(pw->windowTitle(), QStringLiteral("Password required to access Admin Settings"));
    // A click inside the admin frame opens the password window.
    QTest::mouseClick(w("fme_admin"), Qt::LeftButton, {}, QPoint(30, 40));
    ASSERT_TRUE(pw->isVisible());
    EXPECT_FALSE(pw->okButton()->isEnabled());
    EXPECT_EQ(pw->passwordBox()->echoMode(), QLineEdit::Password);
    // OK stays grey for anything but exactly "Kel7o": other case, a missing or extra letter, a
    // leading or trailing space, and empty text all fail.
    for (const char* typed : {"kel7o", "KEL7O", "Kel7", "Kel7o ", " Kel7o", "Kel7oo", ""}) {
        SCOPED_TRACE(typed);
        pw->passwordBox()->setText(QLatin1String(typed));
        EXPECT_FALSE(pw->okButton()->isEnabled());
    }
    pw->passwordBox()->clear();
    // Typing key by key goes through the text-changed path that enables OK.
    QTest::keyClicks(pw->passwordBox(), QStringLiteral("Kel7o"));
    EXPECT_TRUE(pw->okButton()->isEnabled());
    // Once enabled, OK stays enabled; OK checks the text again.
    pw->passwordBox()->setText(QStringLiteral("Kel7x"));
    EXPECT_TRUE(pw->okButton()->isEnabled());
    // OK rechecks the text. A wrong password shows one exclamation box, keeps the window locked,
    // clears the box and hides the window.
    prompter.expect(PromptAnswer::Ok);
    pw->okButton()->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.box(0).text, QStringLiteral("You must enter the correct password."));
    EXPECT_EQ(prompter.box(0).icon, PromptIcon::Exclamation);
    EXPECT_FALSE(model.adminUnlocked);
    EXPECT_TRUE(pw->passwordBox()->text().isEmpty());
    EXPECT_FALSE(pw->isVisible());
    for (const char* name : kGuarded) EXPECT_FALSE(w(name)->isEnabled()) << name;
}

// Unlocking shows the real dashboard account from the store in place of the placeholders shown
// while locked.
TEST_F(SettingsWindowTest, RightPasswordUnlocksAndShowsTheDashboardAccount)
{
    unlock();
    EnterPasswordWindow* pw = window->enterPasswordWindow();
    EXPECT_FALSE(pw->isVisible());
    EXPECT_TRUE(pw->passwordBox()->text().isEmpty());
    for (const char* name : kGuarded) EXPECT_TRUE(w(name)->isEnabled()) << name;
    EXPECT_TRUE(w("lbl_forgotPassword")->isHidden());
    EXPECT_EQ(w<QGroupBox>("fme_admin")->title(), QStringLiteral("Admin Settings (unlocked)"));
    EXPECT_EQ(box("tb_DashboardUsername")->text(), QStringLiteral("realuser"));
    EXPECT_EQ(box("tb_DashboardPassword")->text(), QStringLiteral("s3cret!"));
    EXPECT_EQ(box("tb_DashboardPassword")->echoMode(), QLineEdit::Password);   // shown masked

    // OK while unlocked only clears and hides; Cancel likewise.
    pw->show();
    pw->passwordBox()->setText(QStringLiteral("anything"));
    // OK is forced enabled here so its unlocked path can be reached with any text.
    pw->okButton()->setEnabled(true);
    pw->okButton()->click();
    EXPECT_FALSE(pw->isVisible());
    pw->show();
    pw->passwordBox()->setText(QStringLiteral("x"));
    pw->cancelButton()->click();
    EXPECT_FALSE(pw->isVisible());
    EXPECT_TRUE(pw->passwordBox()->text().isEmpty());
    EXPECT_TRUE(prompter.clean());

    // Activated again: still unlocked. The Tools menu locks it before showing it.
    window->formActivate();
    EXPECT_TRUE(w("tb_Company")->isEnabled());
    model.adminUnlocked = false;
    window->formActivate();
    EXPECT_FALSE(w("tb_Company")->isEnabled());
    // Locking again brings back the masked placeholder in place of the real dashboard password.
    EXPECT_EQ(box("tb_DashboardPassword")->text(), QStringLiteral("********"));
}

TEST_F(SettingsWindowTest, TranslatedLockTextsAreUsed)
{
    // Texts stored under these keys take the place of the built-in frame titles.
    texts.texts[QStringLiteral("Lvar_admin_settings_locked")] = QStringLiteral("Verrouillé");
    texts.texts[QStringLiteral("Lvar_admin_settings_unlocked")] = QStringLiteral("Déverrouillé");
    window->formActivate();
    EXPECT_EQ(w<QGroupBox>("fme_admin")->title(), QStringLiteral("Verrouillé"));
    unlock();
    EXPECT_EQ(w<QGroupBox>("fme_admin")->title(), QStringLiteral("Déverrouillé"));
}

// changed means the new password was stored, the window closed and its boxes cleared.
struct ChangeCase {
    const char* old;
    const char* fresh;
    const char* again;
    const char* message;
    PromptIcon icon;
    bool changed;
};

// The old password is checked first, then length, then whether the two new ones match. {"wrong",
// "abc", "x"} fails all three checks but reports only the old password. "abcd" (4 characters) and
// "" fail on length. The cases run in order on one stored password, so "Kel7o" must stay valid
// until the last case changes it to "Größe-5", which is seven characters.
TEST_F(SettingsWindowTest, ChangePasswordChecksInOrderAndStoresOnlyAHash)
{
    unlock();
    ChangePasswordWindow* cw = window->changePasswordWindow();
    EXPECT_EQ(cw->objectName(), QStringLiteral("frm_changepassword"));
    QTest::mouseClick(w("lbl_changePassword"), Qt::LeftButton);
    ASSERT_TRUE(cw->isVisible());
    const ChangeCase cases[] = {
        {"wrong", "abc", "x", "You have not entered the correct Administrator password.", PromptIcon::Critical, false},
        {"kel7o", "abcde", "abcde", "You have not entered the correct Administrator password.", PromptIcon::Critical, false},
        {"Kel7o", "abcd", "abcd", "The password must be at least 5 characters long.", PromptIcon::None, false},
        {"Kel7o", "", "", "The password must be at least 5 characters long.", PromptIcon::None, false},
        {"Kel7o", "abcde", "abcdf", "The new passwords do not match.", PromptIcon::Critical, false},
        {"Kel7o", "Kel7o", "Kel7o", "Password updated.", PromptIcon::None, true},   // the same again is allowed
        {"Kel7o", "Größe-5", "Größe-5", "Password updated.", PromptIcon::None, true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.old) + " / " + c.fresh + " / " + c.again);
        cw->show();
        cw->oldPasswordBox()->setText(QString::fromUtf8(c.old));
        cw->newPasswordBox()->setText(QString::fromUtf8(c.fresh));
        cw->newPasswordAgainBox()->setText(QString::fromUtf8(c.again));
        // The prompter is cleared each round so that box(0) is this case's message.
        prompter.clear();
        prompter.expect(PromptAnswer::Ok);
        cw->okButton()->click();
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.box(0).text, QLatin1String(c.message));
        EXPECT_EQ(prompter.box(0).icon, c.icon);
        EXPECT_EQ(cw->isVisible(), !c.changed);
        EXPECT_EQ(cw->oldPasswordBox()->text().isEmpty(), c.changed);
        // The value is read straight from the settings table: it must look like a hash and must
        // not contain the new password.
        const QString stored = this->stored(QStringLiteral("AdminPassword")).toString();
        if (c.changed) {
            EXPECT_TRUE(isAdminPasswordHash(stored)) << stored.toStdString();
            EXPECT_FALSE(stored.contains(QString::fromUtf8(c.fresh)));
            EXPECT_TRUE(window->isVisible());
        }
    }
    // After a restart the new password unlocks, the old one no longer does.
    window.reset();
    fillModelAsStartUp();
    makeWindow();
    EnterPasswordWindow* pw = window->enterPasswordWindow();
    pw->passwordBox()->setText(QStringLiteral("Kel7o"));
    // Whether OK is enabled serves as the check that a password matches.
    EXPECT_FALSE(pw->okButton()->isEnabled());
    pw->passwordBox()->setText(QString::fromUtf8("Größe-5"));
    EXPECT_TRUE(pw->okButton()->isEnabled());
}

TEST_F(SettingsWindowTest, ChangePasswordLinkWorksOnlyWhileUnlocked)
{
    // While locked, clicking the link opens nothing.
    QTest::mouseClick(w("lbl_changePassword"), Qt::LeftButton);
    EXPECT_FALSE(window->changePasswordWindow()->isVisible());
    unlock();
    QTest::mouseClick(w("lbl_changePassword"), Qt::LeftButton);
    EXPECT_TRUE(window->changePasswordWindow()->isVisible());
    window->changePasswordWindow()->cancelButton()->click();
    EXPECT_FALSE(window->changePasswordWindow()->isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SettingsWindowTest, PasswordThatCannotBeStoredStaysAsItWas)
{
    unlock();
    // The trigger aborts every update of AdminPassword, so storing the new hash fails inside the
    // database.
    sql(QStringLiteral("CREATE TRIGGER fail_pw BEFORE UPDATE OF AdminPassword ON t_default_settings "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    ChangePasswordWindow* cw = window->changePasswordWindow();
    cw->show();
    cw->oldPasswordBox()->setText(QStringLiteral("Kel7o"));
    cw->newPasswordBox()->setText(QStringLiteral("n3w-pass"));
    cw->newPasswordAgainBox()->setText(QStringLiteral("n3w-pass"));
    // The one expected box names the field that failed; no box text may contain the new password.
    prompter.expect(PromptAnswer::Ok, QStringLiteral("field: AdminPassword"));
    cw->okButton()->click();
    EXPECT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    for (const QString& t : prompter.texts()) EXPECT_FALSE(t.contains(QStringLiteral("n3w-pass")));
    EXPECT_TRUE(cw->isVisible());
    // After a failed store the lock still matches the old password and not the new one, and the
    // change window stays open for another try.
    EXPECT_TRUE(window->adminLock().matches(QStringLiteral("Kel7o")));
    EXPECT_FALSE(window->adminLock().matches(QStringLiteral("n3w-pass")));
}

struct ResetCase {
    QString secret;     // null: none set
    std::optional<QString> answer;   // nullopt: the box cancelled
    bool accepted;
};

// A plain secret must be typed exactly, with case counting. A hashed secret is matched by the text
// it was made from, and typing the hash itself fails. An accepted code sets the password back to
// "Kel7o" and leaves the window locked; a refused code leaves "forgotten1".
TEST_F(SettingsWindowTest, ResetCodeIsTheConfiguredSecretOnly)
{
    const QString hashed = hashAdminPassword(QStringLiteral("Code-7"));
    const ResetCase cases[] = {
        {QStringLiteral("R3set-42"), QStringLiteral("r3set-42"), false},
        {QStringLiteral("R3set-42"), QStringLiteral("R3set-4"), false},
        {QStringLiteral("R3set-42"), std::nullopt, false},
        {QStringLiteral("R3set-42"), QStringLiteral("R3set-42"), true},
        {hashed, QStringLiteral("Code-7"), true},
        {hashed, hashed, false},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.secret.toStdString() + " <- " + c.answer.value_or(QStringLiteral("(cancel)")).toStdString());
        setResetCode(c.secret);
        // Each round starts from a known forgotten password, so the last two checks tell a reset
        // from none.
        sql(QStringLiteral("UPDATE t_default_settings SET AdminPassword = ?"), {hashAdminPassword(QStringLiteral("forgotten1"))});
        model.adminUnlocked = false;
        window->formActivate();
        prompter.clear();
        // Cancelling the input box counts as a wrong code: the same refusal box follows either
        // way.
        if (c.answer) prompter.expectInput(*c.answer, QStringLiteral("Please enter the reset code"));
        else prompter.expect(PromptAnswer::Cancel, QStringLiteral("Please enter the reset code"));
        prompter.expect(PromptAnswer::Ok, c.accepted ? QStringLiteral("Password updated.")
                                                     : QStringLiteral("You have entered an incorrect reset code."));
        QTest::mouseClick(w("lbl_forgotPassword"), Qt::LeftButton);
        ASSERT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
        // box(0) is the input prompt, which has no title and no default text; lastBox is the
        // result message, plain when accepted and critical when refused.
        const PromptRequest& box = prompter.box(0);
        EXPECT_EQ(box.kind, PromptRequest::Kind::Input);
        EXPECT_TRUE(box.title.isEmpty());
        EXPECT_TRUE(box.defaultText.isEmpty());
        EXPECT_EQ(prompter.lastBox().icon, c.accepted ? PromptIcon::None : PromptIcon::Critical);
        EXPECT_FALSE(model.adminUnlocked);   // a reset never unlocks
        EXPECT_EQ(window->adminLock().matches(QStringLiteral("Kel7o")), c.accepted);
        EXPECT_EQ(window->adminLock().matches(QStringLiteral("forgotten1")), !c.accepted);
    }
}

// Without a reset code configured nothing could match: the box says so and
// where an administrator sets one, instead of asking for a code.
TEST_F(SettingsWindowTest, ForgotPasswordWithoutAResetCodeSaysHowToSetOne)
{
    // A null QString and an empty one both count as no reset code.
    for (const QString& none : {QString(), QStringLiteral("")}) {
        setResetCode(none);
        sql(QStringLiteral("UPDATE t_default_settings SET AdminPassword = ?"), {hashAdminPassword(QStringLiteral("forgotten1"))});
        window->formActivate();
        prompter.clear();
        prompter.expect(PromptAnswer::Ok, QStringLiteral("No reset code has been set up"));
        QTest::mouseClick(w("lbl_forgotPassword"), Qt::LeftButton);
        ASSERT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
        const PromptRequest& box = prompter.shown().first();
        EXPECT_EQ(box.kind, PromptRequest::Kind::Message);
        // The message names the ResetCode setting and the program's settings file, and the stored
        // password stays as it was.
        EXPECT_TRUE(box.text.contains(QStringLiteral("ResetCode")));
        EXPECT_TRUE(box.text.contains(programSettings()->fileName()));
        EXPECT_TRUE(window->adminLock().matches(QStringLiteral("forgotten1")));
    }
}

TEST_F(SettingsWindowTest, AfterAResetTheDefaultPasswordUnlocks)
{
    setResetCode(QStringLiteral("R3set-42"));
    sql(QStringLiteral("UPDATE t_default_settings SET AdminPassword = ?"), {hashAdminPassword(QStringLiteral("lost-one"))});
    window->formActivate();
    prompter.expectInput(QStringLiteral("R3set-42")).expect(PromptAnswer::Ok, QStringLiteral("Password updated."));
    QTest::mouseClick(w("lbl_forgotPassword"), Qt::LeftButton);
    // A reset leaves the window locked; only unlocking afterwards enables the admin controls.
    EXPECT_FALSE(w("tb_Company")->isEnabled());
    unlock();
    EXPECT_TRUE(w("tb_Company")->isEnabled());
}

TEST_F(SettingsWindowTest, PasswordUpdatedFollowsTheLanguage)
{
    // The text of the success box is looked up under this key, so a translation replaces it.
    texts.texts[QStringLiteral("Lvar_PasswordUpdated")] = QStringLiteral("Mot de passe mis à jour.");
    unlock();
    ChangePasswordWindow* cw = window->changePasswordWindow();
    cw->oldPasswordBox()->setText(QStringLiteral("Kel7o"));
    cw->newPasswordBox()->setText(QStringLiteral("12345"));
    cw->newPasswordAgainBox()->setText(QStringLiteral("12345"));
    prompter.expect(PromptAnswer::Ok);
    cw->okButton()->click();
    EXPECT_EQ(prompter.lastBox().text, QStringLiteral("Mot de passe mis à jour."));
}

TEST(ResetCode, EmptySecretOrAnswerNeverMatches)
{
    // An empty value on either side never matches, even when both are empty, and the comparison
    // counts case.
    EXPECT_FALSE(resetCodeMatches(QString(), QString()));
    EXPECT_FALSE(resetCodeMatches(QStringLiteral("x"), QString()));
    EXPECT_FALSE(resetCodeMatches(QString(), QStringLiteral("x")));
    EXPECT_TRUE(resetCodeMatches(QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(resetCodeMatches(QStringLiteral("x"), QStringLiteral("X")));
}

} // namespace

namespace {

// Enter after a wrong password says so where it was typed; OK stays grey and
// the box stays open for another try.
TEST_F(SettingsWindowTest, EnterAfterAWrongPasswordSaysSo)
{
    // Unlike a click on OK, which hides the window after a wrong password, Enter keeps it open.
    // After the right password, Enter unlocks and hides it without another box, so the shown count
    // stays 1.
    EnterPasswordWindow* pw = window->enterPasswordWindow();
    pw->showCentred();
    QTest::keyClicks(pw->passwordBox(), QStringLiteral("kel7o"));
    EXPECT_FALSE(pw->okButton()->isEnabled());
    prompter.expect(PromptAnswer::Ok);
    QTest::keyClick(pw->passwordBox(), Qt::Key_Return);
    ASSERT_TRUE(prompter.clean()) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(prompter.shown().first().icon, PromptIcon::Exclamation);
    EXPECT_FALSE(model.adminUnlocked);
    EXPECT_TRUE(pw->isVisible());

    pw->passwordBox()->setText(QStringLiteral("Kel7o"));
    QTest::keyClick(pw->passwordBox(), Qt::Key_Return);
    EXPECT_TRUE(model.adminUnlocked);
    EXPECT_FALSE(pw->isVisible());
    EXPECT_EQ(prompter.shown().size(), 1);
}

} // namespace
