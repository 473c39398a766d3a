// The settings window as the operator sees it, locked and unlocked: every
// caption fits its control. With TALVO_SCREENSHOT_DIR set the window is also
// saved there as PNG files, for looking at it by eye.

#include "settings_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPixmap>

using namespace talvo;
using namespace talvo::test;

namespace {

// The controls whose caption is cut short.
QStringList clippedCaptions(QWidget* window)
{
    QStringList clipped;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window) || c->objectName().isEmpty()) continue;
        if (auto* b = qobject_cast<QPushButton*>(c)) {
            // Buttons may be narrower than the style's usual width, not than their caption.
            if (b->width() < b->fontMetrics().horizontalAdvance(b->text()) + 8 || b->height() < b->minimumSizeHint().height())
                clipped << b->objectName();
        } else if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c)) {
            if (c->width() < c->sizeHint().width() || c->height() < c->minimumSizeHint().height())
                clipped << QStringLiteral("%1 (%2 < %3)").arg(c->objectName()).arg(c->width()).arg(c->sizeHint().width());
        } else if (auto* frame = qobject_cast<QGroupBox*>(c)) {
            const int needed = frame->fontMetrics().horizontalAdvance(frame->title()) + 16;
            if (frame->width() < needed) clipped << frame->objectName();
        }
    }
    return clipped;
}

void save(QWidget* w, const char* name)
{
    const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
    const QPixmap shot = w->grab();
    ASSERT_FALSE(shot.isNull());
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QLatin1String(name))));
    }
}

TEST_F(SettingsWindowTest, EveryCaptionFitsLockedAndUnlocked)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(clippedCaptions(window.get()).isEmpty()) << clippedCaptions(window.get()).join(", ").toStdString();
    save(window.get(), "settings-locked.png");

    unlock();
    QCoreApplication::processEvents();
    EXPECT_TRUE(clippedCaptions(window.get()).isEmpty()) << clippedCaptions(window.get()).join(", ").toStdString();
    save(window.get(), "settings-unlocked.png");

    for (QWidget* dialog : {static_cast<QWidget*>(window->enterPasswordWindow()),
                            static_cast<QWidget*>(window->changePasswordWindow())}) {
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(clippedCaptions(dialog).isEmpty()) << clippedCaptions(dialog).join(", ").toStdString();
        save(dialog, dialog == window->enterPasswordWindow() ? "password.png" : "change-password.png");
        dialog->hide();
    }
}

TEST_F(SettingsWindowTest, LinksAreGrayedWhileDisabled)
{
    QWidget* change = w("lbl_changePassword");
    ASSERT_FALSE(change->isEnabled());
    EXPECT_NE(change->palette().color(QPalette::Disabled, QPalette::Link),
              change->palette().color(QPalette::Active, QPalette::Link));
}

TEST_F(SettingsWindowTest, WindowFitsAnOrdinaryScreen)
{
    EXPECT_LE(window->width(), 1280);
    EXPECT_LE(window->height(), 800);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

} // namespace
