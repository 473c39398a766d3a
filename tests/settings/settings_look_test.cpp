// The settings window as the operator sees it, locked and unlocked: every
// caption fits its control. With TALVO_SCREENSHOT_DIR set the window is also
// saved there as PNG files, for looking at it by eye.

#include "settings_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSet>
#include <QDir>
#include <QLabel>
#include <QPixmap>

using namespace talvo;
using namespace talvo::test;

namespace {

// The controls whose caption is cut short.
QStringList clippedCaptions(QWidget* window)
{
    // Only visible, named widgets count. QPushButton is tested first because it is also a
    // QAbstractButton, and so it gets the looser width rule.
    QStringList clipped;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window) || c->objectName().isEmpty()) continue;
        if (auto* b = qobject_cast<QPushButton*>(c)) {
            // Buttons may be narrower than the style's usual width, not than their caption.
            if (b->width() < b->fontMetrics().horizontalAdvance(b->text()) + 8 || b->height() < b->minimumSizeHint().height())
                clipped << b->objectName();
        } else if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c)) {
            // Labels, check boxes and radio buttons need at least the width of their size hint and
            // at least their minimum height.
            if (c->width() < c->sizeHint().width() || c->height() < c->minimumSizeHint().height())
                clipped << QStringLiteral("%1 (%2 < %3)").arg(c->objectName()).arg(c->width()).arg(c->sizeHint().width());
        } else if (auto* frame = qobject_cast<QGroupBox*>(c)) {
            // A group box needs its title's advance plus 16 pixels.
            const int needed = frame->fontMetrics().horizontalAdvance(frame->title()) + 16;
            if (frame->width() < needed) clipped << frame->objectName();
        }
    }
    return clipped;
}

void save(QWidget* w, const char* name)
{
    // Without the variable, the shot is still grabbed and checked but not written.
    const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
    const QPixmap shot = w->grab();
    ASSERT_FALSE(shot.isNull());
    if (!dir.isEmpty()) {
        // mkpath creates the folder and any missing parents.
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QLatin1String(name))));
    }
}

TEST_F(SettingsWindowTest, EveryCaptionFitsLockedAndUnlocked)
{
    // Events are processed so the layout is settled before anything is measured.
    QCoreApplication::processEvents();
    EXPECT_TRUE(clippedCaptions(window.get()).isEmpty()) << clippedCaptions(window.get()).join(", ").toStdString();
    save(window.get(), "settings-locked.png");

    unlock();
    QCoreApplication::processEvents();
    EXPECT_TRUE(clippedCaptions(window.get()).isEmpty()) << clippedCaptions(window.get()).join(", ").toStdString();
    save(window.get(), "settings-unlocked.png");

    // Both password dialogs must fit as well.
    for (QWidget* dialog : {static_cast<QWidget*>(window->enterPasswordWindow()),
                            static_cast<QWidget*>(window->changePasswordWindow())}) {
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(clippedCaptions(dialog).isEmpty()) << clippedCaptions(dialog).join(", ").toStdString();
        // The file name depends on which dialog is shown.
        save(dialog, dialog == window->enterPasswordWindow() ? "password.png" : "change-password.png");
        dialog->hide();
    }
}

TEST_F(SettingsWindowTest, LinksAreGrayedWhileDisabled)
{
    QWidget* change = w("lbl_changePassword");
    // While locked, the change-password link is disabled.
    ASSERT_FALSE(change->isEnabled());
    // The disabled link colour must differ from the active one.
    EXPECT_NE(change->palette().color(QPalette::Disabled, QPalette::Link),
              change->palette().color(QPalette::Active, QPalette::Link));
}

TEST_F(SettingsWindowTest, WindowFitsAnOrdinaryScreen)
{
    // The window must fit within 1280 by 800.
    EXPECT_LE(window->width(), 1280);
    EXPECT_LE(window->height(), 800);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    // The window has neither a minimize nor a maximize button.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

} // namespace

namespace {

// A screen reader announces every entry by its own caption, not by its frame;
// also a caption that stands right of its box.
TEST_F(SettingsWindowTest, EveryEntryIsNamedByItsCaption)
{
    unlock();
    const struct {
        const char* entry;
        const char* caption;
    } cases[] = {
        {"cbx_DisplayUnits", "lbl_DisplayUnits"},       {"cbx_defaultchart", "Lbl_defaultchart"},
        {"cbx_customlegend", "Lbl_customlegend"},       {"tb_cycles_multitest", "lbl_cycles_multitest"},
        {"tb_griptestduration", "lbl_griptestduration"}, {"tb_samplefreq", "lbl_samplefreq"},
        {"cbx_ScoreType", "Lbl_ScoreType"},             {"tb_commportnum", "lbl_commportnum"},
        {"tb_loadcelloffset", "lbl_loadcelloffset"},    {"tb_loadcell_gain", "lbl_loadcell_gain"},
        {"tb_boardnum", "lbl_boardnum"},                {"cbx_language", "lbl_defaultplant"},
        {"tb_DatabasePath", "lbl_databaseLocation"},    {"Cbx_defaultdevice", "lbl_defaultdevice"},
        {"tb_SharpScore", "lbl_SharpScore"},            {"tb_VerySharpScore", "lbl_VerySharpScore"},
        {"tb_ExtremelySharpScore", "lbl_ExtremelySharpScore"},
        {"tb_AcceptabilityLimit", "lbl_AcceptabilityLimit"},
        {"tb_Company", "lbl_CompanyName"},              {"tb_Site", "lbl_SiteName"},
        {"tb_DashboardUsername", "lbl_DashboardUsername"}, {"tb_DashboardPassword", "lbl_DashboardPassword"},
    };
    // Collects each entry listed in the table, for the completeness check below.
    QSet<QWidget*> covered;
    for (const auto& c : cases) {
        QWidget* entry = w(c.entry);
        covered << entry;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(entry);
        ASSERT_NE(a, nullptr) << c.entry;
        QLabel* caption = w<QLabel>(c.caption);
        // The caption labels the entry (how a screen reader finds a combo's caption) ...
        bool labelled = false;
        // The entry's Label relations must include its caption.
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            labelled = labelled || (other->object() == caption && relation.testFlag(QAccessible::Label));
        EXPECT_TRUE(labelled) << c.entry;
        // ... and names a text box.
        if (qobject_cast<QLineEdit*>(entry)) EXPECT_EQ(a->text(QAccessible::Name), caption->text()) << c.entry;
    }
    // No entry of the window is left out.
    for (QWidget* e : window->findChildren<QWidget*>()) {
        // Only line edits and combo boxes are entries.
        if (!qobject_cast<QLineEdit*>(e) && !qobject_cast<QComboBox*>(e)) continue;
        // The line edit inside an editable combo and widgets of other windows are skipped.
        if (qobject_cast<QComboBox*>(e->parentWidget()) || e->window() != window.get()) continue;
        EXPECT_TRUE(covered.contains(e)) << e->objectName().toStdString();
    }
}

} // namespace
