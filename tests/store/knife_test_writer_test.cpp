/*
 * Checks the writer that stores one knife test as a row in t_KnifeTests and its sampled points in
 * t_KnifeTestData, through insertTestWithPoints and deleteTestWithPoints. SetUp gives each test a
 * current database with an open connection. row() supplies a filled NewTestRow and points() builds
 * DataPoint lists from distance and force pairs. The checks read the tables back through the
 * fixture's scalar, column and sql helpers. They cover which first index is kept, how values
 * round, new TestIDs counting up, all-or-nothing failure, refusal of text that would not come back
 * unchanged, and 32-bit rounding of forces taken from a run's analysis.
 */
#include "store_fixture.h"

#include "analysis/points.h"
#include "store/new_test_record.h"
#include "store/knife_test_writer.h"

#include <cmath>

using namespace talvo;
using namespace talvo::test;

namespace {

class TestWriterTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeCurrentDatabase();
        // The ASSERT stops the test before any insert if the connection cannot be opened, since
        // every check here writes through it.
        ASSERT_TRUE(db().openDBaseConnection());
    }
    // Each field's value is read back somewhere. The apostrophe in KnifeID checks quoting, Score
    // 8.13 must stay a real, and the single-blank TestMemo must be kept as given.
    static NewTestRow row()
    {
        NewTestRow r;
        r.TestRef = QStringLiteral("Sharpness");
        r.TestDate = QDate(2026, 2, 3);
        r.TestTime = QTime(14, 5, 6);
        r.KnifeID = QStringLiteral("O'Hara's knife");
        r.KnifeCond = QStringLiteral("New");
        r.PersonID = QStringLiteral("Ann");
        r.Referredby = QStringLiteral("not given");
        r.Score = 8.13;
        r.IgnorePeak = QStringLiteral("No");
        r.DeviceModelUsed = QStringLiteral("EDG520e");
        r.AcceptDecision = QStringLiteral("N-A");
        r.AcceptLimitHigh = 8.0;
        r.TestType = QStringLiteral("Standard Mode");
        r.ScoreType = QStringLiteral("Average");
        r.MaxForce = 2.5;
        r.TestMemo = QStringLiteral(" ");
        return r;
    }
    // Keeps the pairs in the order given; any other DataPoint fields keep their defaults.
    static std::vector<DataPoint> points(std::initializer_list<std::pair<float, float>> v)
    {
        std::vector<DataPoint> p;
        for (auto [d, f] : v) {
            DataPoint x;
            x.distance = d;
            x.force = f;
            p.push_back(x);
        }
        return p;
    }
};

TEST_F(TestWriterTest, StoresTheRowAndItsPointsFromIndexOne)
{
    QString error;
    // The first pair sits at index 0, so with first index 1 the 99,99 sample never appears. The
    // rest round 0.5 to 0, 1.5 to 2, 2.5 to 2, -2.5 to -2, 1000.4 to 1000 and 3.5 to 4, and take
    // SortKeys 1 to 3.
    const auto pts = points({{99, 99}, {0.5f, 1.5f}, {2.5f, -2.5f}, {1000.4f, 3.5f}});
    // The fourth argument is the first point index to store; the last one collects the error text
    // that the ASSERT prints.
    const auto id = insertTestWithPoints(db(), row(), pts, 1, &error);
    ASSERT_TRUE(id) << error.toStdString();
    // On an empty table the first TestID expected is 1.
    EXPECT_EQ(*id, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KnifeID FROM t_KnifeTests WHERE TestID = ?"), {*id}).toString(), QStringLiteral("O'Hara's knife"));
    // Date and time are stored as ISO text, so joining them with a space gives one readable
    // timestamp.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TestDate || ' ' || TestTime FROM t_KnifeTests")).toString(), QStringLiteral("2026-02-03 14:05:06"));
    // typeof must be real: a Score kept as text would still print 8.13 but fail this.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(Score) || ':' || Score FROM t_KnifeTests")).toString(), QStringLiteral("real:8.13"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TestMemo FROM t_KnifeTests")).toString(), QStringLiteral(" "));
    // A new test starts as not exported.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Exported FROM t_KnifeTests")).toInt(), 0);
    // Index 0 holds no sample; whole numbers with halves to even.
    EXPECT_EQ(column(QStringLiteral("SELECT Distance || ',' || Force || ',' || SortKey FROM t_KnifeTestData WHERE TestID = 1 ORDER BY SortKey")),
              (QStringList{"0,2,1", "2,-2,2", "1000,4,3"}));
    // A second insert gets the next TestID, 2.
    const auto second = insertTestWithPoints(db(), row(), points({{0, 0}, {1, 1}}), 1, &error);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, 2);
}

TEST_F(TestWriterTest, ARoughnessScanStoresIndexZeroToo)
{
    // With first index 0 the sample at index 0 is kept too, so three points give SortKeys 0, 1 and
    // 2.
    const auto id = insertTestWithPoints(db(), row(), points({{0, 10}, {2, 20}, {4, 30}}), 0);
    ASSERT_TRUE(id);
    EXPECT_EQ(column(QStringLiteral("SELECT SortKey FROM t_KnifeTestData ORDER BY SortKey")), (QStringList{"0", "1", "2"}));
}

TEST_F(TestWriterTest, ManyPointsGoInWhole)
{
    // Builds 5001 points where each force is twice its distance; with index 0 skipped, 5000 rows
    // must arrive.
    std::vector<DataPoint> pts(5001);
    for (size_t i = 0; i < pts.size(); ++i) pts[i].distance = float(i), pts[i].force = float(i * 2);
    const auto id = insertTestWithPoints(db(), row(), pts, 1);
    ASSERT_TRUE(id);
    // sum over the comparison counts the rows where Force equals 2 * Distance, so 5000 means every
    // pair kept its match.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) || ',' || min(SortKey) || ',' || max(SortKey) || ',' || sum(Force = 2 * Distance) FROM t_KnifeTestData")).toString(),
              QStringLiteral("5000,1,5000,5000"));
}

TEST_F(TestWriterTest, AFailureStoresNothing)
{
    // Leaves one test row and, with index 0 skipped, one point; the later failures must leave
    // exactly these.
    ASSERT_TRUE(insertTestWithPoints(db(), row(), points({{0, 0}, {1, 1}})));
    QString error;
    // A value that cannot be stored.
    EXPECT_FALSE(insertTestWithPoints(db(), row(), points({{0, 0}, {1, 1}, {NAN, 1}}), 1, &error));
    // The message names the failing point by its index: the NaN pair is point 2.
    EXPECT_TRUE(error.contains(QStringLiteral("Point 2")));
    // A full disk half-way through the points.
    const int pages = scalar(QStringLiteral("PRAGMA page_count")).toInt();
    scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    std::vector<DataPoint> many(20000);
    error.clear();
    EXPECT_FALSE(insertTestWithPoints(db(), row(), many, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    // Both counts stay at 1: neither the failed row nor any of its points is kept.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 1);
    // Not open: refused.
    db().releaseDBaseConnection();
    EXPECT_FALSE(insertTestWithPoints(db(), row(), points({{0, 0}}), 1, &error));
}

// Text is stored exactly or not at all: a lone UTF-16 surrogate and the
// noncharacters U+FFFE and U+FFFF would come back as another character, so a
// test holding one is refused whole, with a message; any other text, pairs of
// surrogates, other noncharacters and control characters included, comes back
// as it went in.
TEST_F(TestWriterTest, TextThatCannotBeStoredExactlyIsRefused)
{
    // A high surrogate with nothing after it to pair with.
    const QString lone = QStringLiteral("Blade ") + QChar(0xD800) + QStringLiteral(" 7");
    // A low surrogate on its own.
    const QString lowAlone = QString(QChar(0xDC01));
    const QString fffe = QStringLiteral("Blade ") + QChar(0xFFFE);
    const QString ffff = QChar(0xFFFF) + QStringLiteral(" memo");
    // Texts that must come back unchanged: a surrogate pair, a tab and a NUL, accented and CJK
    // letters, and a noncharacter below U+FFFE, U+FFFD, a plane-one noncharacter and the highest
    // code point.
    const QString exact[] = {QStringLiteral("Blade \U0001F52A 7"), QStringLiteral("tab\tnul") + QChar(0) + QStringLiteral("end"),
                             QStringLiteral("\u00e9t\u00e9 \u2014 \u4e2d"),
                             QStringLiteral("\ufdd0 \ufffd \U0001FFFE \U0010FFFF")};
    for (const QString& text : {lone, lowAlone, fffe, ffff}) {
        // The length marks which case failed.
        SCOPED_TRACE(text.size());
        // Each bad text is tried in KnifeID and in TestMemo, set through a pointer to member.
        for (QString NewTestRow::*field : {&NewTestRow::KnifeID, &NewTestRow::TestMemo}) {
            NewTestRow r = row();
            r.*field = text;
            QString error;
            EXPECT_FALSE(insertTestWithPoints(db(), r, points({{0, 0}, {1, 1}}), 1, &error));
            EXPECT_EQ(error, unstorableTextMessage());
            // lastFault is set to Unstorable for this refusal, not a generic failure.
            EXPECT_EQ(db().lastFault(), StorageFault::Unstorable);
        }
        // The same goes for any statement with such a value.
        QString error;
        // execBound refuses the same values with the same message, not only the test writer.
        EXPECT_FALSE(db().execBound(QStringLiteral("INSERT INTO t_KnifeTests (KnifeID) VALUES (?)"), {text}, &error));
        EXPECT_EQ(error, unstorableTextMessage());
    }
    // None of the refused inserts, including the direct INSERTs, left a row or a point.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 0);
    for (const QString& text : exact) {
        NewTestRow r = row();
        r.TestMemo = text;
        const auto id = insertTestWithPoints(db(), r, points({{0, 0}, {1, 1}}));
        ASSERT_TRUE(id);
        // Compared as QStrings, so a single changed code unit fails the test.
        EXPECT_EQ(scalar(QStringLiteral("SELECT TestMemo FROM t_KnifeTests WHERE TestID = ?"), {*id}).toString(), text);
    }
}

TEST_F(TestWriterTest, DeletingATestTakesItsPointsAndNothingElse)
{
    // Two tests: a keeps two points and b keeps one, index 0 being skipped in each.
    const auto a = insertTestWithPoints(db(), row(), points({{0, 0}, {1, 1}, {2, 2}}));
    const auto b = insertTestWithPoints(db(), row(), points({{0, 0}, {5, 5}}));
    ASSERT_TRUE(a && b);
    QString error;
    // Deleting a must remove its row and its points while b's stay.
    EXPECT_TRUE(deleteTestWithPoints(db(), *a, &error)) << error.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT TestID FROM t_KnifeTests")), QStringList{QString::number(*b)});
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT TestID FROM t_KnifeTestData")), QStringList{QString::number(*b)});
    // A failure keeps both.
    sql(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON t_KnifeTests BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // The trigger aborts the row delete; the point count still at 1 shows b's point delete was
    // undone with it.
    EXPECT_FALSE(deleteTestWithPoints(db(), *b, &error));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTestData")).toInt(), 1);
}

} // namespace

// The row of a just-run test keeps its peak forces and preload as 32-bit floats
// shown "0.00": the 32-bit value decides which way a half goes, whichever way
// the 64-bit value would have gone.
TEST_F(TestWriterTest, SavedForcesRoundAs32BitValues)
{
    struct Case {
        float peak;        // every peak of the test, raw force units
        const char* force; // MaxForce and AvgForce (peak / 1000 - 1.1)
    };
    // Both peaks in a case are equal, so max and average match. The notes give the 64-bit value of
    // peak / 1000 - 1.1 and the 32-bit float it becomes, whose side of the half decides. For
    // example, 21385 gives 20.285, held as 20.284999847, so 20.28 is stored.
    const Case forces[] = {
        {21385.0f, "20.28"},   // 20.285, as a 32-bit float 20.284999847
        {1245.0f, "0.14"},     // 0.14500000000000002 → 0.144999996
        {1125.0f, "0.03"},     // 0.024999999999999911 → 0.0250000004
        {1255.0f, "0.16"},     // 0.1549999999999998 → 0.155000001
        {3000.0f, "1.9"},
    };
    struct PreloadCase {
        float preload;         // raw force units
        const char* stored;    // PreLoadForce (preload / 1000)
    };
    // 0.005 and 0.195 lie below their halves as 32-bit floats, 0.045 and 0.155 above.
    const PreloadCase preloads[] = {{5.0f, "0"}, {195.0f, "0.19"}, {45.0f, "0.05"}, {155.0f, "0.16"}, {1234.5f, "1.23"}};
    // Only date and time are set; the other info fields keep their defaults.
    NewTestInfo info;
    info.date = QDate(2026, 2, 3);
    info.time = QTime(14, 5, 6);
    NewTestContext grip;
    grip.gripTester = true;   // a grip test keeps its peak forces
    for (const Case& c : forces) {
        AnalysisState st;
        // Index 0 is a blank entry left out of the forces. For 3000 the average would be 0.9 if it
        // counted, not 1.9.
        st.peakPoints.assign(1, DataPoint{});
        DataPoint peak;
        peak.force = c.peak;
        st.peakPoints.push_back(peak);
        st.peakPoints.push_back(peak);
        QString error;
        const auto id = insertTestWithPoints(db(), newTestRow(info, grip, st, {}), points({{0, 0}, {1, 1}}), 1, &error);
        ASSERT_TRUE(id) << error.toStdString();
        // TestRef reads Grip because gripTester is set.
        EXPECT_EQ(scalar(QStringLiteral("SELECT TestRef || ' ' || MaxForce || ' ' || AvgForce FROM t_KnifeTests "
                                        "WHERE TestID = ?"),
                         {*id})
                      .toString()
                      .toStdString(),
                  std::string("Grip ") + c.force + " " + c.force)
            << c.peak;
    }
    for (const PreloadCase& c : preloads) {
        QString error;
        // The second value is the preload in raw units, stored divided by 1000: 1234.5 gives
        // 1.2345, stored as 1.23.
        const auto id = insertTestWithPoints(db(), newTestRow(info, grip, AnalysisState(), {7.0f, c.preload}),
                                             points({{0, 0}, {1, 1}}), 1, &error);
        ASSERT_TRUE(id) << error.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT PreLoadForce FROM t_KnifeTests WHERE TestID = ?"), {*id})
                      .toString()
                      .toStdString(),
                  c.stored)
            << c.preload;
    }
}
