// The main window's layout on resize, measured on the real widgets.

#include "results/chart_view_page.h"
#include "results/filter_panel.h"
#include "results/list_pages.h"
#include "results/results_list_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "testinfo/new_test_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>
#include <qcustomplot.h>

using namespace talvo;

namespace {

// Resizes the window so that its inner area (below the menu bar) has the size.
void setInnerSize(MainWindow& w, QSize inner)
{
    for (int i = 0; i < 3 && w.clientArea()->size() != inner; ++i) {
        const QSize diff = w.size() - w.clientArea()->size();
        w.resize(inner + diff);
        QCoreApplication::processEvents();
    }
}

// A shown window without the program, on the tester tab given (if any), with
// its inner area resized (if a size is given).
struct ShownWindow : testing::BareWindow {
    explicit ShownWindow(QSize inner = {}, int testerTab = -1)
    {
        window.show();
        if (testerTab >= 0)
            window.testerTabs()->setCurrentIndex(testerTab);
        if (inner.isValid())
            setInnerSize(window, inner);
    }
};

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing::BareWindow b;
        if (b.window.dotsPerInch() != 96)
            QSKIP("the numbers below are for a 96 dpi screen");
    }

    void largeWindow()
    {
        // 800 x 750 px at 96 dpi: W = 12000, H = 11250 twips.
        ShownWindow s(QSize(800, 750));
        MainWindow& w = s.window;
        QCOMPARE(w.clientArea()->size(), QSize(800, 750));
        QCOMPARE(w.statusLine()->height(), 22);   // S = 330 twips

        // Tester tabs: H × 0.5 = 5625 twips = 375 px.
        QCOMPARE(w.testerTabs()->geometry(), QRect(0, 0, 800, 375));
        // List: top 5625, height 11250 − (5625 + 330 + 40) = 5255 twips.
        QCOMPARE(w.testList()->geometry(), QRect(0, 375, 800, 350));
        // Status line: top 5625 + 5255 + 40 = 10920 twips, width 3000 twips.
        QCOMPARE(w.statusLine()->geometry(), QRect(0, 728, 200, 22));
        // Progress bar: left 3040, width 8960 twips.
        QCOMPARE(w.progressBar()->geometry(), QRect(203, 728, 597, 22));
        // The status row ends at the window's bottom.
        QCOMPARE(w.statusLine()->geometry().bottom(), 749);
        // The lower "Update Graph" button: top 5625 − 1050 = 4575 twips (305 px)
        // in the window, height 310 twips (21 px).
        auto* bottomButton = w.findChild<QPushButton*>(QStringLiteral("cb_updategraph_bottom"));
        QVERIFY(bottomButton);
        QCOMPARE(bottomButton->mapTo(w.clientArea(), QPoint(0, 0)).y(), 305);
        QCOMPARE(bottomButton->height(), 21);
    }

    void minimumTabsHeight_data()
    {
        QTest::addColumn<int>("innerHeight");
        QTest::addColumn<int>("tabsHeight");
        QTest::newRow("9375 twips: the minimum 4690") << 625 << 313;
        QTest::newRow("10005 twips: half") << 667 << 334;
        QTest::newRow("6000 twips: the minimum") << 400 << 313;
    }
    void minimumTabsHeight()
    {
        QFETCH(int, innerHeight);
        QFETCH(int, tabsHeight);
        ShownWindow s(QSize(800, innerHeight));
        MainWindow& w = s.window;
        QCOMPARE(w.testerTabs()->height(), tabsHeight);
        QCOMPARE(w.testList()->y(), tabsHeight);
    }

    void tooLowKeepsTheListHeightAndStatusFollowsTheList()
    {
        ShownWindow s(QSize(800, 600));
        MainWindow& w = s.window;
        const int listHeight = w.testList()->height();
        QVERIFY(listHeight > 14);
        // 340 px = 5100 twips < 4690 + 330 + 40 + 200.
        setInnerSize(w, QSize(800, 340));
        QCOMPARE(w.testList()->height(), listHeight);
        QCOMPARE(w.testList()->y(), 313);
        // Status top = 4690 + list height + 40 twips = 315 px + list height.
        QCOMPARE(w.statusLine()->y(), 315 + listHeight);
    }

    void newTestScreenFitsTheLowestTabs()
    {
        // 400 px: the tester tabs at their minimum of 4690 twips.
        ShownWindow s(QSize(1000, 400), 0);
        MainWindow& w = s.window;
        QCoreApplication::processEvents();
        QCOMPARE(w.testerTabs()->height(), 313);
        auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("SSTab_tester_page0_scroll"));
        QVERIFY(scroll);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        // No entry control is squeezed below its natural height.
        const QList<QWidget*> controls = w.newTestPanel()->frame()->findChildren<QWidget*>();
        QVERIFY(controls.size() > 17);
        for (QWidget* c : controls) {
            if (c->isWindow() || !c->isVisible() || c->parentWidget() != w.newTestPanel()->frame())
                continue;
            QVERIFY2(c->height() >= c->sizeHint().height(), qPrintable(c->objectName()));
        }
    }

    // Every filter of the results list can be seen on the list's tab, if
    // need be after scrolling its panel, at the usual screen sizes.
    void everyListFilterCanBeReached_data()
    {
        QTest::addColumn<QSize>("inner");
        QTest::newRow("1024 x 768 screen") << QSize(1024, 768 - 56);
        QTest::newRow("1280 x 1024 screen") << QSize(1280, 1024 - 56);
        QTest::newRow("1920 x 1080 screen") << QSize(1920, 1080 - 56);
    }
    void everyListFilterCanBeReached()
    {
        QFETCH(QSize, inner);
        ShownWindow s(inner, 1);
        MainWindow& w = s.window;
        QCoreApplication::processEvents();
        TestListFilterPanel* panel = w.selectionPage()->filters();
        auto* scroll = panel->findChild<QScrollArea*>(QStringLiteral("TestListFilterPanel_scroll"));
        QVERIFY(scroll);
        QWidget* page = panel->parentWidget();
        // The panel (and with it its scroll bars) lies inside its page.
        QVERIFY2(page->rect().contains(panel->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                     .arg(panel->x()).arg(panel->y()).arg(panel->width()).arg(panel->height())
                     .arg(page->width()).arg(page->height())));
        QList<QWidget*> controls;
        for (const ListFilterSpec& f : listFilters())
            controls << panel->control(f.filter) << panel->label(f.filter);
        controls << panel->viewAllBox();
        for (QWidget* c : controls) {
            scroll->ensureWidgetVisible(c, 0, 0);
            QCoreApplication::processEvents();
            const QRect shown(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
            QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(c->objectName()));
            QVERIFY2(c->width() >= c->minimumSizeHint().width(), qPrintable(c->objectName()));
        }
    }

    void chartViewInsideTheTabs()
    {
        ShownWindow s(QSize(1000, 800), 5);
        MainWindow& w = s.window;
        auto* chartTabs = w.chartPage()->chartTabs();
        auto* frame = w.chartPage()->frame();
        auto* chart = w.chartPage()->chart();
        QVERIFY(chartTabs->isVisible() && frame->isVisible() && chart->isVisible());
        // Everything stays inside its holder.
        QWidget* page = chartTabs->parentWidget();
        QVERIFY(page->rect().contains(chartTabs->geometry()));
        QVERIFY(chartTabs->rect().contains(frame->geometry()));
        QVERIFY(frame->rect().contains(chart->geometry()));
        // W = 15000 twips: chart tab 14960 (997 px, kept inside its page),
        // frame 14720 (981 px), chart 14400 (960 px).
        QCOMPARE(chartTabs->width(), qMin(997, page->width() - 2));
        QCOMPARE(frame->width(), 981);
        QCOMPARE(chart->width(), 960);
        QVERIFY(chart->height() > 200);
    }

    void tinyAndOddSizesDoNotBreakAnything()
    {
        ShownWindow s;
        MainWindow& w = s.window;
        const QList<QSize> sizes = {QSize(1, 1), QSize(0, 0), QSize(30, 2000), QSize(2000, 30),
                                    QSize(5, 5), QSize(640, 480)};
        for (const QSize& s : sizes) {
            w.resize(s);
            QCoreApplication::processEvents();
            const ChartViewPage& charts = *w.chartPage();
            for (QWidget* c : {static_cast<QWidget*>(w.testerTabs()), static_cast<QWidget*>(w.testList()),
                               static_cast<QWidget*>(w.statusLine()), static_cast<QWidget*>(w.progressBar()),
                               static_cast<QWidget*>(charts.chartTabs()), static_cast<QWidget*>(charts.frame()),
                               static_cast<QWidget*>(charts.chart())}) {
                QVERIFY2(c->width() >= 0 && c->height() >= 0, qPrintable(c->objectName()));
            }
        }
        QVERIFY(!w.grab().isNull());
    }

    void minimisedWindowIsNotLaidOut()
    {
        ShownWindow s(QSize(800, 750));
        MainWindow& w = s.window;
        const QRect before = w.testList()->geometry();
        w.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QCOMPARE(w.testList()->geometry(), before);
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_qtest.moc"
