// Renders the main window and its tabs. With TALVO_SCREENSHOT_DIR set, the
// pictures are saved there as PNG files (for looking at the window by eye).

#include "shell_fixture.h"

#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/splash_window.h"

#include <QScreen>
#include <QTabWidget>

using namespace talvo;
using namespace talvo::testing;

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void everyTabRenders()
    {
        WorkFolder folder;
        ScriptedPrompter prompter;
        prompter.allowUnexpected();
        Program program;
        program.start();
        frmMain* w = program.mainWindow();
        const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
        if (!dir.isEmpty() && w->screen())
            w->resize(w->screen()->availableGeometry().size() * 0.9);
        QCoreApplication::processEvents();
        for (int tab = 0; tab < w->testerTabs()->count(); ++tab) {
            w->testerTabs()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QPixmap shot = w->grab();
            QVERIFY(!shot.isNull());
            if (!dir.isEmpty())
                QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("main-tab%1.png").arg(tab))));
        }
        frmSplash* s = w->splash();
        s->UpdateSplashProgress(QStringLiteral("fields"), 5);
        s->show();
        QCoreApplication::processEvents();
        const QPixmap splash = s->grab();
        QVERIFY(!splash.isNull());
        if (!dir.isEmpty())
            QVERIFY(splash.save(QDir(dir).filePath(QStringLiteral("splash.png"))));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_qtest.moc"
