#pragma once
// The export on a small database in a working folder of its own, with a
// scripted prompter, a fake clock standing at 17 November 2016 14:30:05 and a
// recording status line. The four stored tests:
//   1  Sharpness, 5 Mar 2016 15:07:09, O'Neil, memo "Café l'équipe", limit 5.5,
//      four points, one of them a negative force
//   2  Sharpness, 6 Mar 2016 08:05:00, a memo with a TAB and a line break, no
//      points, a Null limit and a Null score type
//   3  Wear, 17 Nov 2016 23:59:59, acceptance mode, a memo with characters
//      outside Windows-1252, two points
//   4  Sharpness, 2 Jan 2017, one point
// The task label (lbl_1) reads "Line speed".

#include "analysis/points.h"
#include "export/export.h"
#include "recording_notifier.h"
#include "store/knife_test_writer.h"
#include "store_folder_test.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <mutex>

namespace talvo::test {

// Captions of the entry labels and the analysis of the moment.
class FakeExportHost final : public ExportHost {
public:
    QString fieldCaption(const QString& label) override { return captions.value(label); }
    AnalysisContext analysisContext() override { return context; }
    AnalysisNotifier& analysisNotifier() override { return notifier; }

    QHash<QString, QString> captions = {
        {"lbl_4", "Plant"},           {"lbl_3", "Department"},       {"lbl_2", "Species"},
        {"lbl_1", "Line speed"},      {"lbl_referred", "Referred by"}, {"lbl_5", "Troublesome Task"},
        {"lbl_6", "Grinding Method"}, {"lbl_7", "Stoning Method"},   {"lbl_8", "Steeling Method"},
    };
    AnalysisContext context;
    RecordingNotifier notifier;
};

// A results list that holds what the test says.
class FakeListedTests final : public ListedTests {
public:
    bool listed(std::vector<qint64>* ids, QString*) override { *ids = listedIDs; return true; }
    bool ticked(std::vector<qint64>* ids, QString*) override { *ids = tickedIDs; return true; }
    bool all(std::vector<qint64>* ids, QString*) override { *ids = allIDs; return true; }

    std::vector<qint64> listedIDs{1, 2, 3, 4};
    std::vector<qint64> tickedIDs{1, 2, 3};
    std::vector<qint64> allIDs{1, 2, 3, 4};
};

// Outputs that fail once the bytes written reach a limit (a disk that fills),
// or at commit, or when the file is opened.
class FailingOutputs final : public ExportOutputs {
public:
    std::unique_ptr<ExportOutput> open(const QString& path, QString* error) override;

    qint64 failAfterBytes = -1;    // < 0: never
    bool failOnOpen = false;
    bool failOnCommit = false;
    QStringList opened;
    QStringList committed;         // commits may come from other threads
    std::mutex committing;
    qint64 written = 0;            // over every file

private:
    SaveFileOutputs real_;
};

inline NewTestRow fixtureTest(int i)
{
    NewTestRow r;
    r.TestRef = QStringLiteral("Sharpness");
    r.TestType = QStringLiteral("Standard Mode");
    r.ScoreType = QStringLiteral("Average");
    r.DeviceModelUsed = QStringLiteral("EDG520e");
    r.IgnorePeak = QStringLiteral("No");
    r.KnifeCond = QStringLiteral("Used");
    r.PersonID = QStringLiteral("O'Neil");
    r.KnifeID = QStringLiteral("K-%1").arg(10 + i);
    r.TaskID = QStringLiteral("Boning");
    r.SpeciesID = QStringLiteral("Beef");
    r.DepartID = QStringLiteral("Deboning");
    r.PlantID = QStringLiteral("North");
    r.Referredby = QStringLiteral("Routine");
    r.TroubleTask = QStringLiteral("Hock");
    r.GrindMethod = QStringLiteral("Belt");
    r.StoneMethod = QStringLiteral("None");
    r.SteelMethod = QStringLiteral("Rod");
    r.Score = 8.25;
    r.AcceptLimitHigh = 5.5;
    r.MaxForce = 3.456;
    r.AvgForce = 2.5;
    r.PreLoadForce = 2.05;
    r.TipScore = 7.5;
    r.NonTipScore = 8.5;
    switch (i) {
    case 1:
        r.TestDate = QDate(2016, 3, 5);
        r.TestTime = QTime(15, 7, 9);
        r.TestMemo = QStringLiteral("Caf\u00e9 l'\u00e9quipe");
        break;
    case 2:
        r.TestDate = QDate(2016, 3, 6);
        r.TestTime = QTime(8, 5, 0);
        r.TestMemo = QStringLiteral("cut\tnicked\r\nheel\nend");
        r.Score = 6.6;
        break;
    case 3:
        r.TestRef = QStringLiteral("Wear");
        r.TestDate = QDate(2016, 11, 17);
        r.TestTime = QTime(23, 59, 59);
        r.TestType = QStringLiteral("Acceptance Mode");
        r.AcceptDecision = QStringLiteral("Reject");
        r.AcceptLimitHigh = 9;
        r.Score = 10;
        r.MaxForce = 12.125;
        r.TestMemo = QStringLiteral("\u20ac5 \u03a9 \u2713\U0001F600");
        break;
    default:
        r.TestDate = QDate(2017, 1, 2);
        r.TestTime = QTime(0, 0, 1);
        r.Score = 0.1;
        break;
    }
    return r;
}

inline std::vector<DataPoint> fixturePoints(int i)
{
    std::vector<DataPoint> points(1);
    auto add = [&points](float d, float f) {
        DataPoint p;
        p.distance = d;
        p.force = f;
        points.push_back(p);
    };
    if (i == 1) {
        add(1000, 2010);
        add(2000, -12);
        add(3000, 2500);
        add(4500, 0);
    } else if (i == 3) {
        add(0, -250);
        add(1500, 36000);
    } else if (i == 4) {
        add(10, 20);
    }
    return points;
}

class ExportTest : public StoreFolderTest {
protected:
    ExportTest() : StoreFolderTest(QDateTime(QDate(2016, 11, 17), QTime(14, 30, 5))) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StoreFolderTest::SetUp());
        exportStore_ = std::make_unique<ExportStore>(*store_);
        QString error;
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(insertTestWithPoints(db(), fixtureTest(i), fixturePoints(i), 1, &error)) << error.toStdString();
        sql("UPDATE t_KnifeTests SET AcceptLimitHigh = NULL, ScoreType = NULL WHERE TestID = 2");
        settings_.company = QStringLiteral("M\u00fcller & S\u00f6hne");
        settings_.site = QStringLiteral("Plant 2");
        store_->settings().saveDefaultSetting(QStringLiteral("CompanyName"));
        store_->settings().saveDefaultSetting(QStringLiteral("SiteName"));
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
        panel_.setDefaultFolder(dir_.path() + QStringLiteral("/"));
        panel_.setDestination(outDir());
        panel_.enableExportOptions();
    }

    void TearDown() override
    {
        exporter_.reset();
        selection_.reset();
        exportStore_.reset();
    }

    // Every row of both test tables as text: what an export must leave alone.
    QString databaseContents()
    {
        QString all;
        for (const QString& select : {QStringLiteral("SELECT * FROM t_KnifeTests ORDER BY TestID"),
                                      QStringLiteral("SELECT * FROM t_KnifeTestData ORDER BY TestID, SortKey")}) {
            QSqlQuery q = db().selectBound(select);
            while (q.next())
                for (int c = 0; q.value(c).isValid(); ++c)
                    all += q.value(c).toString() + QLatin1Char('|');
        }
        return all;
    }

    // The folder the exports go to (ends with "/").
    QString outDir() const { return dir_.path() + QStringLiteral("/out/"); }
    QByteArray fileBytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList outFiles() const { return QDir(outDir()).entryList(QDir::Files, QDir::Name); }
    QStringList folderFiles() const
    {
        QStringList files = QDir(dir_.path()).entryList(QDir::Files, QDir::Name);
        files.removeIf([](const QString& f) { return f.startsWith(QStringLiteral("tests.tlv")); });
        return files;
    }

    // The export's parts over the fake list (made once per test).
    ExportSelection& selection()
    {
        if (!selection_)
            selection_ = std::make_unique<ExportSelection>(prompter_, listed_, *exportStore_);
        return *selection_;
    }
    Exporter& exporter(ExportOutputs* outputs = nullptr)
    {
        if (!exporter_)
            exporter_ = std::make_unique<Exporter>(services_, panel_, selection(), *exportStore_,
                                                   outputs ? *outputs : outputs_, host_);
        return *exporter_;
    }
    // Runs the export with the given mode and file kinds.
    void runExport(ExportMode mode, bool data, bool info, bool web = false, bool infoOnly = false)
    {
        panel_.setMode(mode);
        panel_.exportDataBox()->setChecked(data);
        panel_.exportInfoBox()->setChecked(info);
        panel_.webExportBox()->setChecked(web);
        panel_.testInfoOnlyBox()->setChecked(infoOnly);
        exporter().cbExportClick();
    }

    AnalysisState analysis_;
    FakeExportHost host_;
    FakeListedTests listed_;
    ExportPanel panel_;
    std::unique_ptr<ExportStore> exportStore_;
    SaveFileOutputs outputs_;
    std::unique_ptr<ExportSelection> selection_;
    std::unique_ptr<Exporter> exporter_;
};

// The golden file's bytes (tests/export/golden/<name>). With TALVO_UPDATE_GOLDEN
// set, the actual bytes are written there instead.
inline QByteArray goldenBytes(const QString& name, const QByteArray& actual)
{
    const QString path = QStringLiteral(TALVO_EXPORT_GOLDEN_DIR "/") + name;
    QFile f(path);
    if (!qEnvironmentVariableIsEmpty("TALVO_UPDATE_GOLDEN")) {
        if (f.open(QIODevice::WriteOnly))
            f.write(actual);
        return actual;
    }
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no golden file " + path.toUtf8() + ">");
}

// The bytes with control characters and bytes above 0x7F made visible.
inline std::string visibleBytes(const QByteArray& bytes)
{
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\t') out += "<TAB>";
        else if (c == '\r') out += "<CR>";
        else if (c == '\n') out += "<LF>\n";
        else if (c < 0x20 || c >= 0x7F) out += QStringLiteral("<%1>").arg(int(c), 2, 16, QLatin1Char('0')).toStdString();
        else out += char(c);
    }
    return out;
}

// The file's bytes equal the golden file's, byte for byte.
#define EXPECT_GOLDEN(name, actual)                                                                   \
    do {                                                                                              \
        const QByteArray actualBytes_ = (actual);                                                     \
        EXPECT_EQ(visibleBytes(actualBytes_), visibleBytes(goldenBytes(name, actualBytes_))) << (name).toStdString(); \
    } while (false)

// ---------------------------------------------------------------- FailingOutputs

namespace detail {
class FailingOutput final : public ExportOutput {
public:
    FailingOutput(std::unique_ptr<ExportOutput> real, FailingOutputs& owner, QString path)
        : real_(std::move(real)), owner_(owner), path_(std::move(path)) {}
    bool write(const QByteArray& bytes) override
    {
        if (owner_.failAfterBytes >= 0 && owner_.written + bytes.size() > owner_.failAfterBytes) {
            error_ = QStringLiteral("No space left on device");
            return false;
        }
        owner_.written += bytes.size();
        return real_->write(bytes);
    }
    bool commit() override
    {
        if (!error_.isEmpty() || owner_.failOnCommit) {
            if (error_.isEmpty()) error_ = QStringLiteral("No space left on device");
            return false;
        }
        {
            std::lock_guard lock(owner_.committing);
            owner_.committed << path_;
        }
        return real_->commit();
    }
    QString errorString() const override { return error_.isEmpty() ? real_->errorString() : error_; }

private:
    std::unique_ptr<ExportOutput> real_;
    FailingOutputs& owner_;
    QString path_;
    QString error_;
};
} // namespace detail

inline std::unique_ptr<ExportOutput> FailingOutputs::open(const QString& path, QString* error)
{
    opened << path;
    if (failOnOpen) {
        *error = QStringLiteral("Permission denied");
        return nullptr;
    }
    auto real = real_.open(path, error);
    if (!real) return nullptr;
    return std::make_unique<detail::FailingOutput>(std::move(real), *this, path);
}

} // namespace talvo::test
