// The settings model tells its listeners of the values set through it, and a
// copy takes the values without the listeners.
#include "store/settings_model.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace talvo;

namespace {

// Every change the model tells, as "name=value".
void listenTo(const SettingsModel& model, QStringList& told)
{
    const SettingsChanges& c = model.changes();
    QObject::connect(&c, &SettingsChanges::gripTesterChanged,
                     [&told](bool on) { told << (on ? QStringLiteral("grip=1") : QStringLiteral("grip=0")); });
    QObject::connect(&c, &SettingsChanges::commPortTextChanged,
                     [&told](const QString& t) { told << QStringLiteral("port=") + t; });
    QObject::connect(&c, &SettingsChanges::boardNumTextChanged,
                     [&told](const QString& t) { told << QStringLiteral("board=") + t; });
}

struct SetCase {
    const char* what;
    std::function<void(SettingsModel&)> set;
    std::function<bool(const SettingsModel&)> holds;
    const char* told;
};

TEST(SettingsModelTest, EachSetterWritesItsValueThenTellsIt)
{
    const SetCase cases[] = {
        {"grip tester ticked", [](SettingsModel& m) { m.setGripTester(true); },
         [](const SettingsModel& m) { return m.gripTester; }, "grip=1"},
        {"grip tester unticked", [](SettingsModel& m) { m.setGripTester(false); },
         [](const SettingsModel& m) { return !m.gripTester; }, "grip=0"},
        {"port found", [](SettingsModel& m) { m.setCommPortText(QStringLiteral("7")); },
         [](const SettingsModel& m) { return m.commPortText == u"7"; }, "port=7"},
        {"board number entered", [](SettingsModel& m) { m.setBoardNumText(QStringLiteral("3")); },
         [](const SettingsModel& m) { return m.boardNumText == u"3"; }, "board=3"},
        {"cancelled board prompt", [](SettingsModel& m) { m.setBoardNumText(QString()); },
         [](const SettingsModel& m) { return m.boardNumText.isEmpty(); }, "board="},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsModel model;
        model.boardNumText = QStringLiteral("1");
        QStringList told;
        // The listener sees the value already in the model.
        bool heldWhenTold = false;
        QObject::connect(&model.changes(), &SettingsChanges::gripTesterChanged,
                         [&] { heldWhenTold = c.holds(model); });
        QObject::connect(&model.changes(), &SettingsChanges::commPortTextChanged,
                         [&] { heldWhenTold = c.holds(model); });
        QObject::connect(&model.changes(), &SettingsChanges::boardNumTextChanged,
                         [&] { heldWhenTold = c.holds(model); });
        listenTo(model, told);
        c.set(model);
        EXPECT_TRUE(c.holds(model));
        EXPECT_TRUE(heldWhenTold);
        EXPECT_EQ(told.join(u','), QString::fromLatin1(c.told));
        // The same value set again is told again: a view that shows another follows.
        c.set(model);
        EXPECT_EQ(told.size(), 2);
    }
}

TEST(SettingsModelTest, ACopyTakesTheValuesAndNotTheListeners)
{
    SettingsModel model;
    QStringList told;
    listenTo(model, told);

    // Assigned over (a test fixture starting afresh): the listeners stay.
    SettingsModel fresh;
    fresh.gripTester = true;
    model = fresh;
    EXPECT_TRUE(model.gripTester);
    model.setCommPortText(QStringLiteral("4"));
    EXPECT_EQ(told, QStringList{QStringLiteral("port=4")});

    // A copy tells its own listeners only.
    SettingsModel copy = model;
    EXPECT_EQ(copy.commPortText, QStringLiteral("4"));
    copy.setCommPortText(QStringLiteral("5"));
    fresh.setGripTester(false);
    EXPECT_EQ(told, QStringList{QStringLiteral("port=4")});
    EXPECT_EQ(model.commPortText, QStringLiteral("4"));
}

} // namespace
