// The store killed at random: a child process (crash_child.cpp) saves tests in
// a loop and is killed with SIGKILL at a random moment, again and again; other
// children are killed during their very first start, while the database is
// being made. After every kill the file must pass SQLite's integrity check,
// every test the child reported saved must be there whole, no test may be
// there in part, and the next start must get through without a box.

#include "crash_points.h"
#include "store_fixture.h"

#include "store/database_checks.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <functional>

using namespace talvo;
using namespace talvo::test;

namespace {

constexpr int kWaitMs = 30000;  // generous: only a hung child takes this long

class CrashTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        seed_ = QRandomGenerator::global()->generate();
        random_.seed(seed_);
    }

    // Starts the child in the given mode on the working folder.
    std::unique_ptr<QProcess> startChild(const QString& mode, int run = 0)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(TALVO_STORE_CRASH_CHILD));
        p->setArguments({mode, tmp_.path(), QString::number(run)});
        p->start();
        EXPECT_TRUE(p->waitForStarted(kWaitMs)) << p->errorString().toStdString();
        return p;
    }

    // Reads the child's lines until done(lines) holds or the child ends.
    static bool readUntil(QProcess& p, QStringList& lines, const std::function<bool(const QStringList&)>& done)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
            if (done(lines)) return true;
            if (p.state() == QProcess::NotRunning || t.elapsed() > kWaitMs) return false;
            p.waitForReadyRead(100);
        }
    }

    // SIGKILL: no handler of the child runs, nothing is flushed or closed.
    static void kill(QProcess& p, QStringList& lines)
    {
        p.kill();
        p.waitForFinished(kWaitMs);
        while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
    }

    // Waits a random part of up to maxMicroseconds: the moment of the kill
    // falls anywhere in what the child is doing.
    void randomMoment(int maxMicroseconds) { QThread::usleep(random_.bounded(maxMicroseconds + 1)); }

    static QString describe(QProcess& p)
    {
        return QStringLiteral("exit %1, stderr: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
    }

    // A start of the child that is let finish: it must need no help at all.
    void expectNextStartWorks()
    {
        auto p = startChild(QStringLiteral("start"));
        QStringList lines;
        ASSERT_TRUE(p->waitForFinished(kWaitMs));
        lines << QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(p->exitCode(), 0) << describe(*p).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("started")));
        // What a stopped creation left beside the database has been cleared away.
        EXPECT_EQ(QDir(tmp_.path()).entryList({kDefaultDatabaseName + QStringLiteral(".new-*")}, QDir::Files),
                  QStringList());
    }

    // The file after a kill: intact, every reported test whole, none in part.
    void expectWholeTests(const QStringList& reported)
    {
        SqlConnection c(QStringLiteral("crash_check"));
        QString error;
        ASSERT_TRUE(c.openFile(defaultDb(), &error)) << error.toStdString();
        QSqlQuery q = c.selectBound(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        QSet<QString> stored;
        q = c.selectBound(QStringLiteral("SELECT TestID, KnifeID FROM t_KnifeTests WHERE PersonID = 'child'"));
        while (q.next()) {
            stored << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
            expectWhole(c, q.value(0).toLongLong(), q.value(1).toString());
        }
        for (const QString& line : reported)
            EXPECT_TRUE(stored.contains(line.mid(6))) << "reported but missing: " << line.toStdString();
        ++checkedTests_;
        totalStored_ = int(stored.size());
    }

    // The test's points are exactly those its child saved.
    void expectWhole(const SqlConnection& c, qint64 id, const QString& knife)
    {
        const QStringList parts = knife.split(QLatin1Char('-'));
        ASSERT_EQ(parts.size(), 3) << knife.toStdString();
        const int run = parts[1].toInt(), n = parts[2].toInt();
        const std::vector<DataPoint> expected = crashTestPoints(run, n);
        QSqlQuery q = c.selectBound(
            QStringLiteral("SELECT Distance, Force, SortKey FROM t_KnifeTestData WHERE TestID = ? ORDER BY SortKey"), {id});
        size_t i = 0;
        bool same = true;
        while (q.next()) {
            ++i;
            same = same && i < expected.size() && q.value(2).toLongLong() == qint64(i)
                   && q.value(0).toInt() == int(expected[i].distance) && q.value(1).toInt() == int(expected[i].force);
        }
        EXPECT_TRUE(same && i + 1 == expected.size())
            << knife.toStdString() << ": " << i << " points of " << expected.size() - 1;
    }

    QString defaultDb() const { return QDir(tmp_.path()).absoluteFilePath(kDefaultDatabaseName); }

    quint32 seed_ = 0;
    QRandomGenerator random_;
    int checkedTests_ = 0;
    int totalStored_ = 0;
};

// Killed during the first start of a fresh machine, while the database is
// being made: the next start needs no help, whatever moment the kill took.
TEST_F(CrashTest, KillsDuringTheFirstStartLeaveNothingThatNeedsHelp)
{
    SCOPED_TRACE(::testing::Message() << "random seed " << seed_);
    // How long a first start takes here, from its beginning to its end.
    QElapsedTimer t;
    auto whole = startChild(QStringLiteral("start"));
    QStringList lines;
    t.start();
    ASSERT_TRUE(readUntil(*whole, lines, [](const QStringList& l) { return l.contains(QStringLiteral("started")); }))
        << describe(*whole).toStdString();
    const int firstStartUs = int(t.nsecsElapsed() / 1000);
    whole->waitForFinished(kWaitMs);

    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        for (const QString& f : QDir(tmp_.path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(path(f));
        auto p = startChild(QStringLiteral("start"));
        lines.clear();
        // The child runs its start right after the process starts: the kill
        // falls anywhere from before the first step to after the last.
        randomMoment(firstStartUs);
        this->kill(*p, lines);
        expectNextStartWorks();
        if (::testing::Test::HasFatalFailure()) return;
        expectWholeTests({});
    }
}

// Killed while saving, twenty times: after each kill the file is intact, what
// was reported saved is there whole, nothing is there in part, and the next
// start (the next child) gets through without a box.
TEST_F(CrashTest, KillsWhileSavingKeepEveryReportedTestWhole)
{
    SCOPED_TRACE(::testing::Message() << "random seed " << seed_);
    QStringList reported;
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE(run);
        auto p = startChild(QStringLiteral("save"), run);
        QStringList lines;
        ASSERT_TRUE(readUntil(*p, lines, [](const QStringList& l) { return l.contains(QStringLiteral("ready")); }))
            << describe(*p).toStdString();
        // A few saves go through, then the kill comes at a random moment of
        // the next one (a save takes some milliseconds).
        const int saves = 1 + int(random_.bounded(3));
        ASSERT_TRUE(readUntil(*p, lines, [saves](const QStringList& l) {
            return l.filter(QRegularExpression(QStringLiteral("^saved "))).size() >= saves;
        })) << describe(*p).toStdString();
        randomMoment(30000);
        kill(*p, lines);
        reported << lines.filter(QRegularExpression(QStringLiteral("^saved ")));
        expectWholeTests(reported);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GE(totalStored_, reported.size());
    expectNextStartWorks();
}

} // namespace
