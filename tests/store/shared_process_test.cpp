// Two programs on one database file that already holds more tests than a
// list reads in one batch: two child processes (shared_child.cpp) started as
// the program starts, then both saving tests at once, or one saving while the
// other re-scores and exports every test. Every test is stored exactly once
// with all its points, no box shows but the expected ones, and each program
// sees the other's tests.

#include "shared_points.h"
#include "store_fixture.h"

#include <QElapsedTimer>
#include <QProcess>

#include <map>

using namespace talvo;
using namespace talvo::test;

namespace {

constexpr int kWaitMs = 60000;  // generous: only a hung child takes this long
constexpr int kSeededTests = 300;
constexpr int kSeedRun = 99;
constexpr int kTestsPerChild = 30;

class Child {
public:
    Child(const QStringList& args)
    {
        p_.setProgram(QStringLiteral(TALVO_STORE_SHARED_CHILD));
        p_.setArguments(args);
        p_.start();
        EXPECT_TRUE(p_.waitForStarted(kWaitMs)) << p_.errorString().toStdString();
    }
    ~Child()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(kWaitMs);
        }
    }
    void tell(const char* word) { p_.write(QByteArray(word) + '\n'); }
    // Reads lines until one equals word (true) or the child ends or hangs.
    bool readUntil(const QString& word)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            while (p_.canReadLine()) {
                const QString line = QString::fromUtf8(p_.readLine()).trimmed();
                lines << line;
                if (line == word) return true;
            }
            if (p_.state() == QProcess::NotRunning || t.elapsed() > kWaitMs) return false;
            p_.waitForReadyRead(50);
        }
    }
    bool finish()
    {
        const bool ended = p_.waitForFinished(kWaitMs);
        while (p_.canReadLine()) lines << QString::fromUtf8(p_.readLine()).trimmed();
        lines << QString::fromUtf8(p_.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return ended && p_.exitCode() == 0;
    }
    QStringList starting(const QString& prefix) const { return lines.filter(QRegularExpression(u'^' + prefix)); }
    QString all() const { return lines.join(u'\n'); }

    QStringList lines;

private:
    QProcess p_;
};

class SharedProcessTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        file_ = makeCurrentDatabase(QStringLiteral("shared.tlv"));
        ASSERT_TRUE(db().openDBaseConnection());
        {
            // One transaction: the seed takes a moment, not a commit per test.
            DbTransaction tx(db());
            for (int n = 0; n < kSeededTests; ++n)
                ASSERT_TRUE(insertTestWithPoints(db(), sharedTestRow(kSeedRun, n), sharedTestPoints(kSeedRun, n)));
            ASSERT_TRUE(tx.commit());
        }
        db().releaseDBaseConnection();
    }

    // A working folder whose path file names the shared database.
    QString folder(const QString& name)
    {
        const QString f = path(name);
        EXPECT_TRUE(QDir().mkpath(f));
        QFile config(f + QStringLiteral("/config.dat"));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(("DatabasePath=" + file_ + "\r\n").toUtf8());
        return f;
    }

    // Every test of every run stored once, whole.
    void expectStoredOnce(const std::map<int, int>& testsOfRun)
    {
        ASSERT_TRUE(db().openDBaseConnection());
        for (const auto& [run, count] : testsOfRun)
            for (int n = 0; n < count; ++n) {
                const QString knife = sharedTestKnife(run, n);
                QSqlQuery q = db().selectBound(
                    QStringLiteral("SELECT t.TestID, (SELECT count(*) FROM t_KnifeTestData d WHERE d.TestID = t.TestID) "
                                   "FROM t_KnifeTests t WHERE t.KnifeID = ?"),
                    {knife});
                int rows = 0, points = 0;
                while (q.next()) {
                    ++rows;
                    points = q.value(1).toInt();
                }
                EXPECT_EQ(rows, 1) << knife.toStdString();
                EXPECT_EQ(points, sharedTestPointCount(run, n)) << knife.toStdString();
            }
    }

    QString file_;
};

// Each "saved" line names a test that is there; no other line but the
// expected ones.
// The two get ready, go at once, end their work, check what they see and end.
void runTogether(Child& a, Child& b)
{
    ASSERT_TRUE(a.readUntil(QStringLiteral("ready"))) << a.all().toStdString();
    ASSERT_TRUE(b.readUntil(QStringLiteral("ready"))) << b.all().toStdString();
    a.tell("go");
    b.tell("go");
    ASSERT_TRUE(a.readUntil(QStringLiteral("done"))) << a.all().toStdString();
    ASSERT_TRUE(b.readUntil(QStringLiteral("done"))) << b.all().toStdString();
    a.tell("check");
    b.tell("check");
    EXPECT_TRUE(a.finish()) << a.all().toStdString();
    EXPECT_TRUE(b.finish()) << b.all().toStdString();
}

void expectSavedAll(const Child& c, int count)
{
    EXPECT_EQ(c.starting(QStringLiteral("saved ")).size(), count) << c.all().toStdString();
    EXPECT_TRUE(c.starting(QStringLiteral("failed")).isEmpty()) << c.all().toStdString();
    EXPECT_TRUE(c.starting(QStringLiteral("box:")).isEmpty()) << c.all().toStdString();
    EXPECT_EQ(c.starting(QStringLiteral("settings ok")).size(), 1) << c.all().toStdString();
}

TEST_F(SharedProcessTest, TwoProgramsSavingAtOnceStoreEveryTestOnce)
{
    // Two folders whose path files name the same file.
    Child a({QStringLiteral("save"), folder(QStringLiteral("a")), QStringLiteral("1"), QString::number(kTestsPerChild)});
    Child b({QStringLiteral("save"), folder(QStringLiteral("b")), QStringLiteral("2"), QString::number(kTestsPerChild)});
    ASSERT_NO_FATAL_FAILURE(runTogether(a, b));

    expectSavedAll(a, kTestsPerChild);
    expectSavedAll(b, kTestsPerChild);
    const QString all = QStringLiteral("sees %1 %1").arg(kSeededTests + 2 * kTestsPerChild);
    EXPECT_EQ(a.starting(QStringLiteral("sees")), QStringList{all}) << a.all().toStdString();
    EXPECT_EQ(b.starting(QStringLiteral("sees")), QStringList{all}) << b.all().toStdString();
    expectStoredOnce({{kSeedRun, kSeededTests}, {1, kTestsPerChild}, {2, kTestsPerChild}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_KnifeTests")).toInt(), kSeededTests + 2 * kTestsPerChild);
}

TEST_F(SharedProcessTest, OneSavesWhileTheOtherRescoresAndExports)
{
    // Started twice in one folder.
    const QString f = folder(QStringLiteral("one"));
    Child saver({QStringLiteral("save"), f, QStringLiteral("3"), QString::number(kTestsPerChild)});
    Child other({QStringLiteral("rescore"), f, QStringLiteral("4")});
    ASSERT_NO_FATAL_FAILURE(runTogether(saver, other));

    expectSavedAll(saver, kTestsPerChild);
    // Every round re-scored and exported every test it saw, at least the seed.
    const QStringList rescored = other.starting(QStringLiteral("rescored "));
    const QStringList exported = other.starting(QStringLiteral("exported "));
    ASSERT_EQ(rescored.size(), 4) << other.all().toStdString();
    ASSERT_EQ(exported.size(), 5) << other.all().toStdString();
    for (const QString& line : rescored + exported) {
        bool number = false;
        const int n = line.section(u' ', 1, 1).toInt(&number);
        EXPECT_TRUE(number && n >= kSeededTests && n <= kSeededTests + kTestsPerChild) << line.toStdString();
    }
    // The boxes: the end of each re-scoring run, nothing else.
    EXPECT_EQ(other.starting(QStringLiteral("box:")).size(), 4) << other.all().toStdString();
    EXPECT_EQ(other.starting(QStringLiteral("box: All test scores have been updated")).size(), 4)
        << other.all().toStdString();
    // Afterwards each sees every test of the other.
    const QString all = QStringLiteral("sees %1 %1").arg(kSeededTests + kTestsPerChild);
    EXPECT_EQ(saver.starting(QStringLiteral("sees")), QStringList{all}) << saver.all().toStdString();
    EXPECT_EQ(other.starting(QStringLiteral("sees")), QStringList{all}) << other.all().toStdString();
    EXPECT_EQ(exported.last(), QStringLiteral("exported %1").arg(kSeededTests + kTestsPerChild));
    expectStoredOnce({{kSeedRun, kSeededTests}, {3, kTestsPerChild}});
}

} // namespace
