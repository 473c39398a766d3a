#pragma once
// A results list on a database of thirty varied tests, in a working folder of
// its own, with a scripted prompter, a fake clock and a recording status line.
// Test i (TestID i) holds values that follow i, so that every filter picks a
// different set:
//   kind      Roughness when i%5==0, else Wear when i%7==0, Grip for 13, else Sharpness
//   date      2026-01-(1 + i%5); time (8 + i%10):i:(i%60)
//   person    Ann, Bob, O'Neil, ann for i%4 = 0..3; blade "K<i%6>"
//   condition Brand New, Freshly Sharpened, Used for i%3 = 0..2
//   custom    Task<i%2>, Beef/Pork/Lamb (i%3), Dep<i%4>, North/South (i%2),
//             Ref<i%5>, Trouble<i%3>, G<i%2>, S<i%3>, T<i%6>
//   score     5 + (i%10) * 0.5; ignore tip "Yes" when i%4==0
//   memo      3 "nicked tip", 8 "NICK at heel", 11 "100% sharp", 12 "100 percent",
//             17 "under_score", 18 "underXscore", 21 "back\slash"
//   points    tests 2, 3 and 5 have i+1 points each (Distance 1000*k, Force 100*i + k)

#include "analysis/points.h"
#include "results/filter_controls.h"
#include "results/filter_panel.h"
#include "results/sql_panel.h"
#include "results/results_list.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"
#include "store/knife_test_writer.h"
#include "store_folder_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDateEdit>
#include <QHash>
#include <QLineEdit>

#include <memory>

namespace talvo::test {

// The host the list asks for the edit command.
class FakeHost final : public TestListHost {
public:
    bool canEditTestInfo() override { return canEdit; }
    void editTestInfo(qint64 testID) override { edited << testID; }

    bool canEdit = false;
    QList<qint64> edited;
};

inline NewTestRow fixtureRow(int i)
{
    static const char* const persons[] = {"Ann", "Bob", "O'Neil", "ann"};
    static const char* const conditions[] = {"Brand New", "Freshly Sharpened", "Used"};
    static const char* const species[] = {"Beef", "Pork", "Lamb"};
    static const char* const plants[] = {"North", "South"};
    NewTestRow r;
    r.TestRef = i % 5 == 0 ? "Roughness" : i % 7 == 0 ? "Wear" : i == 13 ? "Grip" : "Sharpness";
    r.TestDate = QDate(2026, 1, 1 + i % 5);
    r.TestTime = QTime(8 + i % 10, i, i % 60);
    r.PersonID = persons[i % 4];
    r.KnifeID = QStringLiteral("K%1").arg(i % 6);
    r.KnifeCond = conditions[i % 3];
    r.TaskID = QStringLiteral("Task%1").arg(i % 2);
    r.SpeciesID = species[i % 3];
    r.DepartID = QStringLiteral("Dep%1").arg(i % 4);
    r.PlantID = plants[i % 2];
    r.Referredby = QStringLiteral("Ref%1").arg(i % 5);
    r.TroubleTask = QStringLiteral("Trouble%1").arg(i % 3);
    r.GrindMethod = QStringLiteral("G%1").arg(i % 2);
    r.StoneMethod = QStringLiteral("S%1").arg(i % 3);
    r.SteelMethod = QStringLiteral("T%1").arg(i % 6);
    r.Score = 5 + (i % 10) * 0.5;
    r.IgnorePeak = i % 4 == 0 ? "Yes" : "No";
    r.DeviceModelUsed = "EDG410e";
    r.TestType = "Standard Mode";
    r.ScoreType = "Average";
    r.MaxForce = i * 1.25;
    r.AvgForce = i * 0.75;
    static const QHash<int, QString> memos = {{3, "nicked tip"},  {8, "NICK at heel"}, {11, "100% sharp"},
                                              {12, "100 percent"}, {17, "under_score"}, {18, "underXscore"},
                                              {21, "back\\slash"}};
    r.TestMemo = memos.value(i);
    return r;
}

// i+1 points for the tests that have points, none for the others (index 0 unused).
inline std::vector<DataPoint> fixturePoints(int i)
{
    std::vector<DataPoint> points(1);
    if (i != 2 && i != 3 && i != 5)
        return points;
    for (int k = 1; k <= i + 1; ++k) {
        DataPoint p;
        p.distance = float(1000 * k);
        p.force = float(100 * i + k);
        points.push_back(p);
    }
    return points;
}

class ResultsTest : public StoreFolderTest {
protected:
    void TearDown() override
    {
        list_.reset();
        window_.reset();
    }

    SettingsStore& settingsStore() { return store_->settings(); }

    // The thirty tests (TestIDs 1..30).
    void addFixtureTests(int count = 30)
    {
        for (int i = 1; i <= count; ++i) {
            QString error;
            const auto id = insertTestWithPoints(db(), fixtureRow(i), fixturePoints(i), 1, &error);
            ASSERT_TRUE(id.has_value()) << error.toStdString();
        }
    }

    // The list over its widgets (made once the database holds what the test needs).
    void makeList()
    {
        window_ = std::make_unique<QWidget>();
        view_ = new TestListView(window_.get());
        panel_ = new TestListFilterPanel(window_.get());
        sql_ = new CustomSqlPanel(window_.get());
        list_ = std::make_unique<TestList>(services_, settings_, *store_, host_, *view_, *panel_, *sql_);
        store_->pickLists().refreshListTables();
    }

    TestListModel& model() { return list_->model(); }
    QList<qint64> listedIDs()
    {
        QList<qint64> ids;
        for (int r = 0; r < model().rowCount(); ++r)
            ids << model().testID(r).value_or(-1);
        return ids;
    }
    int rowOf(qint64 id)
    {
        for (int r = 0; r < model().rowCount(); ++r)
            if (model().testID(r) == id) return r;
        return -1;
    }
    // Every filter emptied (the test type starts at "Sharpness").
    void clearFilters()
    {
        for (const ListFilterSpec& s : listFilters()) {
            if (QLineEdit* e = panel_->lineEdit(s.filter)) e->clear();
            if (FilterCombo* c = panel_->combo(s.filter)) c->setFilterText(QString());
        }
        panel_->startDate()->clear();
        panel_->viewAllBox()->setChecked(false);
    }
    void setFilter(ListFilter f, const QString& text)
    {
        if (QLineEdit* e = panel_->lineEdit(f)) e->setText(text);
        else if (FilterCombo* c = panel_->combo(f)) c->setFilterText(text);
    }
    QString status() const { return feedback_.status; }

    FakeHost host_;
    std::unique_ptr<QWidget> window_;
    TestListView* view_ = nullptr;
    TestListFilterPanel* panel_ = nullptr;
    CustomSqlPanel* sql_ = nullptr;
    std::unique_ptr<TestList> list_;
};

} // namespace talvo::test
