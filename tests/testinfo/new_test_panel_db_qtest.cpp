// The new-test panel on a real database: "Enable Info Boxes" pre-filling from
// the newest stored test, loading a stored test, the pick lists bound to the
// database in use, and the custom labels from the settings.

#include "editing_fixture.h"
#include "analysis/points.h"
#include "store/database.h"
#include "store/pick_lists.h"
#include "store/schema.h"
#include "store/settings_store.h"
#include "store/knife_test_writer.h"
#include "testinfo/new_test_panel.h"
#include "testinfo/testinfo_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvo;

namespace {

// A stored test's row as the editing tests make it, in standard mode and
// with the analysis values left as a new row has them.
NewTestRow makeRow(const QString& tag)
{
    NewTestRow r = sampleRow(tag);
    const NewTestRow plain;
    r.AcceptDecision = QStringLiteral("N-A");
    r.TestType = QStringLiteral("Standard Mode");
    r.AcceptLimitHigh = plain.AcceptLimitHigh;
    r.MaxForce = plain.MaxForce;
    r.AvgForce = plain.AvgForce;
    r.PreLoadForce = plain.PreLoadForce;
    r.TipScore = plain.TipScore;
    r.NonTipScore = plain.NonTipScore;
    r.Exported = plain.Exported;
    return r;
}

// Stores the row with three data points, the last two at distances 1000 and 2000, and returns the
// new TestID. It returns -1 when the connection cannot be opened or the insert fails, so callers
// check the result with > 0.
qint32 storeTest(Database& db, const NewTestRow& row)
{
    std::vector<DataPoint> points(3);
    points[1].distance = 1000;
    points[2].distance = 2000;
    QString error;
    if (!db.openDBaseConnection()) return -1;
    const auto id = insertTestWithPoints(db, row, points, 1, &error);
    if (!id) qWarning() << "insert failed:" << error;
    // The insert gives an optional id. An empty result becomes -1, and the warning above carries
    // the error text.
    return id ? qint32(*id) : -1;
}

// Collects every item text in list order, so a comparison checks the sort order as well as the
// contents.
QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

} // namespace

class NewTestPanelDbTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enableInfoBoxesCopiesNewestTest_data();
    void enableInfoBoxesCopiesNewestTest();
    void enableInfoBoxesWithNoStoredTest();
    void loadTestInfoOfMissingTest();
    void nullsAndOddValuesLoad();
    void pickListsFollowDatabaseInUse();
    void refreshKeepsComboTextSilently();
    void longPickListsStartEmpty_data();
    void longPickListsStartEmpty();
    void customLabelsFromSettings();
    void failingQueryIsReportedThroughThePanelsPrompter();

private:
    // Creates a fresh database file inside the temporary directory and returns its path.
    QString makeDatabase(const QString& name);

    // Holds the database files; resetting it in cleanup removes them.
    std::unique_ptr<QTemporaryDir> dir_;
    // The fixed moment given to the environment; the tests compare the panel's date and time
    // against it.
    const QDateTime now_{QDate(2026, 7, 1), QTime(10, 11, 12)};
    std::unique_ptr<PanelEnvironment> env_;
    // The database behind the environment's store, which is the one its pick lists and settings
    // also read. It dereferences env_, so it is valid only between init and cleanup.
    Database& db() { return env_->store.store.database(); }
};

QString NewTestPanelDbTest::makeDatabase(const QString& name)
{
    const QString path = dir_->filePath(name);
    QString error;
    // A failure only warns and the path is still returned, so the problem shows later when the
    // connection is opened.
    if (!createDatabase(path, &error)) qWarning() << "createDatabase:" << error;
    return path;
}

void NewTestPanelDbTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The environment must exist before db() is called on the next line.
    env_ = std::make_unique<PanelEnvironment>(now_);
    db().setPath(makeDatabase(QStringLiteral("knifedata.tlv")));
    QVERIFY(db().openDBaseConnection());
}

void NewTestPanelDbTest::cleanup()
{
    // Any prompt a test did not script fails the test here, with the unexpected texts as the
    // message.
    QVERIFY2(env_->prompter.clean(), qPrintable(env_->prompter.unexpected().join('\n')));
    // The connection is released and the path cleared before the environment and the temporary
    // directory go away.
    db().releaseDBaseConnection();
    db().setPath(QString());
    env_.reset();
    dir_.reset();
}

void NewTestPanelDbTest::enableInfoBoxesCopiesNewestTest_data()
{
    // Only the exact text "Yes" ticks the box; lowercase "yes" expects an unticked box.
    QTest::addColumn<QString>("ignorePeak");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("Yes") << QStringLiteral("Yes") << true;
    QTest::newRow("yes in other case") << QStringLiteral("yes") << false;
    QTest::newRow("No") << QStringLiteral("No") << false;
}

void NewTestPanelDbTest::enableInfoBoxesCopiesNewestTest()
{
    QFETCH(QString, ignorePeak);
    QFETCH(bool, ticked);

    NewTestRow older = makeRow(QStringLiteral("old"));
    // The older row gets the opposite answer, so a copy from the wrong row shows the wrong tick.
    // With ticked true the older row holds "No"; with ticked false it holds "Yes".
    older.IgnorePeak = ticked ? QStringLiteral("No") : QStringLiteral("Yes");
    NewTestRow newer = makeRow(QStringLiteral("new"));
    // The date and time differ from now_, so the checks below can tell the present moment from the
    // stored one.
    newer.TestDate = QDate(2019, 12, 31);
    newer.TestTime = QTime(23, 30, 1);
    newer.KnifeCond = QStringLiteral("Used");
    newer.IgnorePeak = ignorePeak;
    // A distinct score, so the direct load can be told apart from the blanked score that the
    // button leaves.
    newer.Score = 8.25;
    QVERIFY(storeTest(db(), older) > 0);
    const qint32 newest = storeTest(db(), newer);
    QVERIFY(newest > 0);
    // An older test stored later does not count: the highest TestID does.
    QCOMPARE(getMostRecentTestId(env_->store.store.database()), std::optional<qint32>(newest));

    NewTestPanel p(env_->services(), env_->host);
    // Entry starts disabled and a score is typed; the click must re-enable entry, copy the newest
    // test and blank that score.
    p.disableTestInfoEntry();
    p.scoreBox()->setText(QStringLiteral("3"));
    QTest::mouseClick(p.newTestButton(), Qt::LeftButton);

    QVERIFY(p.frame()->isEnabled());
    QVERIFY(p.combo(InfoField::Person)->isEnabled());
    QVERIFY(!p.scoreBox()->isEnabled());
    // Each info field paired with the stored column it is filled from. For example, Custom1 comes
    // from TaskID and Custom5 from Referredby.
    const QList<std::pair<InfoField, QString>> expected{
        {InfoField::Person, newer.PersonID},       {InfoField::Blade, newer.KnifeID},
        {InfoField::BladeCondition, newer.KnifeCond}, {InfoField::Custom1, newer.TaskID},
        {InfoField::Custom2, newer.SpeciesID},     {InfoField::Custom3, newer.DepartID},
        {InfoField::Custom4, newer.PlantID},       {InfoField::Custom5, newer.Referredby},
        {InfoField::Custom6, newer.TroubleTask},   {InfoField::Custom7, newer.GrindMethod},
        {InfoField::Custom8, newer.StoneMethod},   {InfoField::Custom9, newer.SteelMethod},
        {InfoField::Memo, newer.TestMemo},
    };
    for (const auto& [field, text] : expected)
        QCOMPARE(p.fieldText(field), text);
    QCOMPARE(p.ignoreTipBox()->isChecked(), ticked);
    // Score blanked, date and time the present moment, not the stored test's.
    QCOMPARE(p.scoreBox()->text(), QString());
    QCOMPARE(p.testDate(), now_.date());
    QCOMPARE(p.testTime(), now_.time());

    // The same test loaded directly (as the edit command will) shows its own
    // date, time and score.
    QVERIFY(p.loadTestInfo(newest));
    QCOMPARE(p.testDate(), newer.TestDate);
    QCOMPARE(p.testTime(), newer.TestTime);
    QCOMPARE(p.scoreBox()->text(), QStringLiteral("8.25"));
}

void NewTestPanelDbTest::enableInfoBoxesWithNoStoredTest()
{
    // The fresh database holds no test, so there is nothing to copy.
    QCOMPARE(getMostRecentTestId(env_->store.store.database()), std::optional<qint32>());
    NewTestPanel p(env_->services(), env_->host);
    p.setFieldText(InfoField::Person, QStringLiteral("Ann"));
    p.memoBox()->setText(QStringLiteral("keep"));
    p.scoreBox()->setText(QStringLiteral("5"));
    // The texts are typed before entry is disabled. enableInfoBoxes must then keep them, blank
    // only the score and show no prompt.
    p.disableTestInfoEntry();

    p.enableInfoBoxes();

    QVERIFY(p.frame()->isEnabled());
    QCOMPARE(p.fieldText(InfoField::Person), QStringLiteral("Ann"));
    QCOMPARE(p.memoBox()->text(), QStringLiteral("keep"));
    QCOMPARE(p.scoreBox()->text(), QString());
    QCOMPARE(p.testDate(), now_.date());
    QVERIFY(env_->prompter.shown().isEmpty());
}

void NewTestPanelDbTest::loadTestInfoOfMissingTest()
{
    // Stores one test so that the table is not empty and the id below is known.
    const qint32 id = storeTest(db(), makeRow(QStringLiteral("a")));
    NewTestPanel p(env_->services(), env_->host);
    p.setFieldText(InfoField::Blade, QStringLiteral("K-1"));
    // The id is 100 past the one stored; for example, a stored id of 1 asks for 101. The load
    // fails, leaves the typed blade and shows no prompt.
    QVERIFY(!p.loadTestInfo(id + 100));
    QCOMPARE(p.fieldText(InfoField::Blade), QStringLiteral("K-1"));
    QVERIFY(env_->prompter.shown().isEmpty());
}

void NewTestPanelDbTest::nullsAndOddValuesLoad()
{
    // A row left with nulls (an old file before its repair) and a quote in a value.
    const qint32 id = storeTest(db(), makeRow(QStringLiteral("O'Neil")));
    // Sets three columns to NULL directly, bypassing the writer.
    QVERIFY(db().execBound(QStringLiteral("UPDATE t_KnifeTests SET KnifeCond = NULL, TestMemo = NULL, Score = NULL "
                                     "WHERE TestID = ?"),
                      {id}));
    NewTestPanel p(env_->services(), env_->host);
    // The entries hold text first, so the load must clear them: NULL reads back as an empty text.
    p.setFieldText(InfoField::BladeCondition, QStringLiteral("Used"));
    p.memoBox()->setText(QStringLiteral("x"));
    QVERIFY(p.loadTestInfo(id));
    // The person value built from the quoted tag reads back unchanged.
    QCOMPARE(p.fieldText(InfoField::Person), QStringLiteral("O'Neil-person"));
    QCOMPARE(p.fieldText(InfoField::BladeCondition), QString());
    QCOMPARE(p.memoBox()->text(), QString());
    QCOMPARE(p.scoreBox()->text(), QString());
}

void NewTestPanelDbTest::pickListsFollowDatabaseInUse()
{
    // Inserts each value as a row of the given list table and fails the test on any failed insert.
    auto addValues = [this](const QString& table, const QString& column, const QStringList& values) {
        for (const QString& v : values)
            QVERIFY(db().execBound(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {v}));
    };
    addValues(QStringLiteral("t_person"), QStringLiteral("person_value"), {QStringLiteral("Zoe"), QStringLiteral("Ann")});
    addValues(QStringLiteral("t_custom5"), QStringLiteral("custom5_value"), {QStringLiteral("Sales")});
    // The panel is built after this refresh, so bindPickLists must fill the combos from lists that
    // were already read.
    QVERIFY(env_->store.store.pickLists().refreshListTables());

    NewTestPanel p(env_->services(), env_->host);
    p.bindPickLists();
    // The rows were inserted as Zoe, Ann; the combo lists them sorted.
    QCOMPARE(items(p.combo(InfoField::Person)), (QStringList{QStringLiteral("Ann"), QStringLiteral("Zoe")}));
    QCOMPARE(items(p.combo(InfoField::Custom5)), QStringList{QStringLiteral("Sales")});
    // A list table with no rows gives an empty combo.
    QCOMPARE(items(p.combo(InfoField::Blade)), QStringList());
    // Binding selects nothing by itself: the required check still sees them empty.
    QCOMPARE(p.fieldText(InfoField::Person), QString());
    QCOMPARE(p.fieldText(InfoField::Custom5), QString());

    // Another database put in use: the same combos list its values after the refresh.
    db().releaseDBaseConnection();
    // The panel is not bound again; only the refresh below must bring the other file's values into
    // the existing combos.
    db().setPath(makeDatabase(QStringLiteral("other.tlv")));
    QVERIFY(db().openDBaseConnection());
    addValues(QStringLiteral("t_person"), QStringLiteral("person_value"), {QStringLiteral("Bea")});
    addValues(QStringLiteral("t_blade"), QStringLiteral("blade_value"), {QStringLiteral("B7"), QStringLiteral("A1")});
    QVERIFY(env_->store.store.pickLists().refreshListTables());
    QCOMPARE(items(p.combo(InfoField::Person)), QStringList{QStringLiteral("Bea")});
    QCOMPARE(items(p.combo(InfoField::Blade)), (QStringList{QStringLiteral("A1"), QStringLiteral("B7")}));
    // other.tlv has no custom5 rows, so the "Sales" from the first file is gone.
    QCOMPARE(items(p.combo(InfoField::Custom5)), QStringList());
}

void NewTestPanelDbTest::refreshKeepsComboTextSilently()
{
    QVERIFY(db().execBound(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES (?)"), {QStringLiteral("K-2")}));
    QVERIFY(env_->store.store.pickLists().refreshListTables());
    NewTestPanel p(env_->services(), env_->host);
    p.bindPickLists();
    QComboBox* blade = p.combo(InfoField::Blade);
    QComboBox* person = p.combo(InfoField::Person);
    QComboBox* task = p.combo(InfoField::Custom1);
    p.setFieldText(InfoField::Blade, QStringLiteral("K-2"));               // in the list
    p.setFieldText(InfoField::Person, QStringLiteral("Not Listed"));       // typed, not in the list
    QCOMPARE(task->currentText(), QString());                             // empty stays empty

    // The spies start after the texts are set, so they count only what the refreshes emit.
    QSignalSpy bladeText(blade, &QComboBox::editTextChanged);
    QSignalSpy bladeIndex(blade, &QComboBox::currentIndexChanged);
    QSignalSpy personText(person, &QComboBox::editTextChanged);
    QSignalSpy taskText(task, &QComboBox::currentTextChanged);

    // New values arrive (the first rows of an empty list included) and the lists re-read.
    QVERIFY(db().execBound(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES (?)"), {QStringLiteral("K-1")}));
    QVERIFY(db().execBound(QStringLiteral("INSERT INTO t_custom1 (custom1_value) VALUES (?)"), {QStringLiteral("Boning")}));
    // The second refresh has nothing new to read, and it must stay just as silent.
    QVERIFY(env_->store.store.pickLists().refreshListTables());
    QVERIFY(env_->store.store.pickLists().refreshListTables());

    // K-1 is inserted after K-2 but sorts first; the blade text stays on K-2 after the list is
    // rebuilt.
    QCOMPARE(items(blade), (QStringList{QStringLiteral("K-1"), QStringLiteral("K-2")}));
    QCOMPARE(blade->currentText(), QStringLiteral("K-2"));
    QCOMPARE(person->currentText(), QStringLiteral("Not Listed"));
    QCOMPARE(items(task), QStringList{QStringLiteral("Boning")});
    QCOMPARE(task->currentText(), QString());
    // No spy fired during the two refreshes.
    QCOMPARE(bladeText.count(), 0);
    QCOMPARE(bladeIndex.count(), 0);
    QCOMPARE(personText.count(), 0);
    QCOMPARE(taskText.count(), 0);
    // The combos' own signals work again after the refresh.
    blade->setEditText(QStringLiteral("K-9"));
    QCOMPARE(bladeText.count(), 1);
}

void NewTestPanelDbTest::longPickListsStartEmpty_data()
{
    // The counts sit at the 256-row block boundary: 256 fills exactly one block, 257 puts one row
    // in a second block, 303 part-fills it, and 5000 spans many blocks.
    QTest::addColumn<int>("entries");
    // Whether the combos are bound before or after the first refresh.
    QTest::addColumn<bool>("boundFirst");
    for (int n : {256, 257, 303, 5000}) {
        QTest::addRow("%d entries, lists read after binding", n) << n << true;
        QTest::addRow("%d entries, lists read before binding", n) << n << false;
    }
}

// The lists are read in blocks of 256 rows: none of the later blocks may put
// an entry into a combo that nobody touched.
void NewTestPanelDbTest::longPickListsStartEmpty()
{
    QFETCH(int, entries);
    QFETCH(bool, boundFirst);
    {
        // A single transaction for up to 10000 inserts; the commit result is checked.
        DbTransaction tx(db());
        for (int i = 1; i <= entries; ++i) {
            QVERIFY(db().execBound(QStringLiteral("INSERT INTO t_person (person_value) VALUES (?)"),
                                   {QStringLiteral("P-%1").arg(i, 4, 10, QLatin1Char('0'))}));
            QVERIFY(db().execBound(QStringLiteral("INSERT INTO t_blade (blade_value) VALUES (?)"),
                                   {QStringLiteral("B-%1").arg(i, 4, 10, QLatin1Char('0'))}));
        }
        QVERIFY(tx.commit());
    }
    NewTestPanel p(env_->services(), env_->host);
    if (boundFirst) p.bindPickLists();
    QVERIFY(env_->store.store.pickLists().refreshListTables());
    if (!boundFirst) p.bindPickLists();
    // A second refresh after binding, in both orders, must also leave the combos unselected.
    QVERIFY(env_->store.store.pickLists().refreshListTables());
    for (InfoField f : {InfoField::Person, InfoField::Blade}) {
        QComboBox* c = p.combo(f);
        QCOMPARE(c->count(), entries);
        QCOMPARE(c->currentText(), QString());
        // Index -1 means no entry is selected, not merely that an empty text is shown.
        QCOMPARE(c->currentIndex(), -1);
        QCOMPARE(p.fieldText(f), QString());
    }
}

void NewTestPanelDbTest::customLabelsFromSettings()
{
    QVERIFY(env_->store.store.settings().saveDefaultSetting(QStringLiteral("CustomLabel9"), QStringLiteral("Referred by")));
    QVERIFY(env_->store.store.settings().saveDefaultSetting(QStringLiteral("CustomLabel5"), QStringLiteral("Trouble Task")));
    QVERIFY(env_->store.store.settings().saveDefaultSetting(QStringLiteral("CustomLabel1"), QStringLiteral("Task")));
    NewTestPanel p(env_->services(), env_->host);
    p.applyCustomLabels();
    // Each setting key renames one label: CustomLabel9 appears on lbl_referred, CustomLabel5 on
    // lbl_5 and CustomLabel1 on lbl_1.
    QCOMPARE(p.findChild<QLabel*>(QStringLiteral("lbl_referred"))->text(), QStringLiteral("Referred by"));
    QCOMPARE(p.findChild<QLabel*>(QStringLiteral("lbl_5"))->text(), QStringLiteral("Trouble Task"));
    QCOMPARE(p.findChild<QLabel*>(QStringLiteral("lbl_1"))->text(), QStringLiteral("Task"));
    // A label never renamed shows what the fresh settings row holds for it.
    QCOMPARE(p.findChild<QLabel*>(QStringLiteral("lbl_8"))->text(), env_->store.store.settings().getDefaultSetting(QStringLiteral("CustomLabel8")));
    // The text must not be empty, so the comparison above cannot pass on two empty texts.
    QVERIFY(!p.findChild<QLabel*>(QStringLiteral("lbl_8"))->text().isEmpty());
}

void NewTestPanelDbTest::failingQueryIsReportedThroughThePanelsPrompter()
{
    QVERIFY(storeTest(db(), makeRow(QStringLiteral("a"))) > 0);
    // With the table gone, both the newest-test query and the load of a test fail.
    QVERIFY(db().execBound(QStringLiteral("DROP TABLE t_KnifeTests"), {}));
    NewTestPanel p(env_->services(), env_->host);
    p.setFieldText(InfoField::Person, QStringLiteral("Ann"));
    // Another prompter is the program-wide one now: the panel's boxes still go to its own.
    ScriptedPrompter elsewhere;
    // The two errors are scripted in the order they are raised, each answered Ok.
    env_->prompter.expect(PromptAnswer::Ok, QStringLiteral("Error reading the most recent test."));
    env_->prompter.expect(PromptAnswer::Ok, QStringLiteral("Error loading the information of test 1."));

    // Raises the first error; the second comes from the load on the next line.
    p.enableInfoBoxes();
    QVERIFY(!p.loadTestInfo(1));

    QVERIFY2(env_->prompter.clean(), qPrintable(env_->prompter.unexpected().join('\n')));
    // Exactly two boxes were shown. Each of them names the dropped table and uses the exclamation
    // icon.
    QCOMPARE(env_->prompter.shown().size(), 2);
    for (const PromptRequest& box : env_->prompter.shown()) {
        QVERIFY2(box.text.contains(QStringLiteral("t_KnifeTests")), qPrintable(box.text));
        QCOMPARE(box.icon, PromptIcon::Exclamation);
    }
    QVERIFY(elsewhere.shown().isEmpty());
    // The entries keep what they held; the panel is ready for entry.
    QCOMPARE(p.fieldText(InfoField::Person), QStringLiteral("Ann"));
    QVERIFY(p.frame()->isEnabled());
}

QTEST_MAIN(NewTestPanelDbTest)
#include "new_test_panel_db_qtest.moc"
