// Renders the main window and its tabs. With TALVO_SCREENSHOT_DIR set, the
// pictures are saved there as PNG files (for looking at the window by eye).

#include "shell_fixture.h"

#include "analysis/points.h"
#include "results/filter_panel.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/splash_window.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

#include <QCheckBox>
#include <QScreen>
#include <QTabWidget>

using namespace talvo;
using namespace talvo::testing;

// Each slot starts the whole program through StartedProgram and grabs its window; when
// TALVO_SCREENSHOT_DIR is empty the grabs are only checked to be non-null, so both slots also run
// where no pictures are kept.
class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void everyTabRenders()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = program.mainWindow();
        const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
        // The window is enlarged to 90% of the screen's free area only when pictures are kept and
        // the window has a screen, so saved pictures show a realistic size.
        if (!dir.isEmpty() && w->screen())
            w->resize(w->screen()->availableGeometry().size() * 0.9);
        // Pending events are handled before each grab so the layout, and after a tab change the
        // newly chosen tab, is drawn into the picture.
        QCoreApplication::processEvents();
        for (int tab = 0; tab < w->testerTabs()->count(); ++tab) {
            w->testerTabs()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QPixmap shot = w->grab();
            QVERIFY(!shot.isNull());
            // The tab index names the file, so tab 0 is saved as main-tab0.png, tab 1 as
            // main-tab1.png and so on.
            if (!dir.isEmpty())
                QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("main-tab%1.png").arg(tab))));
        }
        SplashWindow* s = w->splash();
        // The splash is given a progress text and value before it is shown, so its picture has
        // something in it.
        s->updateSplashProgress(QStringLiteral("fields"), 5);
        s->show();
        QCoreApplication::processEvents();
        const QPixmap splash = s->grab();
        QVERIFY(!splash.isNull());
        if (!dir.isEmpty())
            QVERIFY(splash.save(QDir(dir).filePath(QStringLiteral("splash.png"))));
    }

    // The results list with a few dozen stored tests, some ticked.
    void listWithTestsRenders()
    {
        // The rows are written inside the inner block, whose Store reference is not used after the
        // restart below.
        StartedProgram started;
        {
            Store& store = started.program().store();
            // The connection is opened before the settings and rows are written through it.
            QVERIFY(store.database().openDBaseConnection());
            QVERIFY(store.settings().saveDefaultSetting(QStringLiteral("CustomLabel1"), QStringLiteral("Task")));
            QVERIFY(store.settings().saveDefaultSetting(QStringLiteral("CustomLabel4"), QStringLiteral("Plant")));
            const char* const persons[] = {"Ann Smith", "Bob Jones", "O'Neil", "Carla Diaz"};
            const char* const kinds[] = {"Sharpness", "Sharpness", "Sharpness", "Roughness", "Wear"};
            const char* const conditions[] = {"Brand New", "Freshly Sharpened", "Used"};
            // The index drives every field, for example i = 4 gives kind "Roughness" (4 % 5),
            // month 2, day 1 + 28 % 28 = 1, person "Carla Diaz" and knife B-104.
            for (int i = 1; i <= 36; ++i) {
                NewTestRow r;
                r.TestRef = kinds[i % 5];
                r.TestDate = QDate(2026, 1 + i % 3, 1 + (i * 7) % 28);
                r.TestTime = QTime(7 + i % 10, (i * 13) % 60, (i * 29) % 60);
                r.PersonID = persons[i % 4];
                r.KnifeID = QStringLiteral("B-%1").arg(100 + i % 9);
                r.KnifeCond = conditions[i % 3];
                r.PlantID = i % 2 ? QStringLiteral("North") : QStringLiteral("South");
                r.TaskID = i % 3 ? QStringLiteral("Boning") : QStringLiteral("Trimming");
                // Scores fall between 6.0 and 9.9: i = 1 gives 37 % 40 = 37, so 9.7; i = 2 gives
                // 74 % 40 = 34, so 9.4.
                r.Score = 6 + (i * 37 % 40) / 10.0;
                r.IgnorePeak = i % 6 ? QStringLiteral("No") : QStringLiteral("Yes");
                r.DeviceModelUsed = QStringLiteral("EDG410e");
                r.TestType = QStringLiteral("Standard Mode");
                r.ScoreType = QStringLiteral("Average");
                r.MaxForce = 1.5 + i * 0.05;
                r.AvgForce = 0.9 + i * 0.02;
                // Only i = 7, 14, 21, 28 and 35 carry a memo; IgnorePeak is "Yes" only for i = 6,
                // 12, 18, 24, 30 and 36.
                r.TestMemo = i % 7 ? QString() : QStringLiteral("nick near the tip");
                // Each row gets five default points; has_value() is checked so a failed insert
                // stops the test.
                QVERIFY(insertTestWithPoints(store.database(), r, std::vector<DataPoint>(5), 1).has_value());
            }
        }
        // A new start lists them.
        started.end();
        // Ending and starting again makes the list read the rows written above from the store.
        started.start();
        Program& program = started.program();
        MainWindow* w = program.mainWindow();
        const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
        // A fixed size keeps the picture the same whatever screen the test runs on.
        w->resize(1280, 860);
        TestList& list = program.testList();
        // View All is ticked before the list is rebuilt, so all 36 stored rows are expected.
        list.filters().viewAllBox()->setChecked(true);
        list.updateTestList();
        QCOMPARE(list.model().rowCount(), 36);
        // Rows 1, 2 and 5 are ticked and row 2 highlighted, so the picture shows both kinds of
        // marking.
        for (int row : {1, 2, 5})
            list.model().setTicked(row, true);
        list.view().highlightRow(2);
        w->testerTabs()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QPixmap shot = w->grab();
        QVERIFY(!shot.isNull());
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("main-list.png"))));
        // Tab 2 is grabbed only when pictures are kept, and saved as main-list-sql.png.
        w->testerTabs()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("main-list-sql.png"))));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_qtest.moc"
