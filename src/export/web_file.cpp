// The web-upload file of RecordFileWriter.

#include "export/record_files.h"

#include "store/stored_values.h"

#include <QLocale>

#include <cstring>
#include <vector>

namespace talvo {

namespace {

using C = TestColumn;

// The record line's columns from field 9 on, as the header names them.
constexpr C kWebColumns[] = {
    C::PersonID,    C::KnifeID,     C::PlantID,     C::KnifeCond,       C::DepartID,  C::TaskID,
    C::SpeciesID,   C::Referredby,  C::TroubleTask, C::GrindMethod,     C::StoneMethod, C::SteelMethod,
    C::Score,       C::TestMemo,    C::IgnorePeak,  C::DeviceModelUsed, C::TestType,  C::AcceptDecision,
    C::AcceptLimitHigh, C::ScoreType, C::MaxForce,  C::AvgForce,        C::PreLoadForce, C::TipScore,
    C::NonTipScore,
};
// Eight lead fields (data type, overwrite, TestID, company, site, TestRef, date, time) plus these
// 25 make the 33 fields of webHeader.
static_assert(std::size(kWebColumns) == 25);

// "5 Mar 2016"; a stored text that is not a date as it is.
void webDate(ExportLine& line, const QVariant& v)
{
    // A null value gives an empty field whatever the parse gave. The C locale keeps month names
    // the same on any system locale, e.g. 5 March 2016 prints as "5 Mar 2016".
    const QDate d = storedDate(v);
    if (v.isNull())
        line.empty();
    else if (d.isValid())
        line.text(QLocale::c().toString(d, QStringLiteral("d MMM yyyy")));
    else
        line.text(v.toString());
}

// "15:07"; a stored text that is not a time as it is.
void webTime(ExportLine& line, const QVariant& v)
{
    // Same order as webDate: null first, then 24-hour HH:mm, e.g. 3:07 pm as "15:07".
    const QTime t = storedTime(v);
    if (v.isNull())
        line.empty();
    else if (t.isValid())
        line.text(QLocale::c().toString(t, QStringLiteral("HH:mm")));
    else
        line.text(v.toString());
}

void webField(ExportLine& line, const StoredTest& test, C c)
{
    const QVariant& v = test[c];
    // An absent high acceptance limit is written as 0 rather than an empty field; every other
    // column goes by its stored kind.
    if (c == C::AcceptLimitHigh && v.isNull())
        line.latin("0");
    else
        line.stored(v, testColumnKind(c));
}

QString testFailure(qint64 testID, const QString& why) { return QStringLiteral("Test %1: %2").arg(testID).arg(why); }

// One web export: the file and the statements it reads through.
struct WebRun {
    ExportTextFile& file;
    ExportStore::TestReader tests;
    ExportStore::PointReader points;
    const WebFileOptions& options;
    // Starts as Write and takes its cause from fail. Its stage changes only once, to RawData.
    ExportFailure failure;
    ExportLine line;
    StoredTest test;

    bool writeTest(qint64 testID);
    bool writeRecord(qint64 testID);
    bool writePoints(qint64 testID);
    // Records the cause and returns false, so callers can return fail(...) directly or put it
    // after ||.
    bool fail(const QString& cause)
    {
        failure.cause = cause;
        return false;
    }
};

bool WebRun::writeTest(qint64 testID)
{
    if (!writeRecord(testID))
        return false;
    if (options.testInfoOnly)
        return true;
    // The stage is set before the points and never reset. Once any test has reached its raw data,
    // a later failing record or the final commit is also reported as RawData.
    failure.stage = ExportFailure::Stage::RawData;
    return writePoints(testID);
}

bool WebRun::writeRecord(qint64 testID)
{
    QString error;
    if (!tests.read(testID, &test, &error))
        return fail(testFailure(testID, error));
    line.clear();
    // TestID is written as an integer and TestRef as text, whatever their stored kind.
    line.latin("KnifeTestInfo").latin("overwrite").stored(test[C::TestID], StoredKind::Integer);
    line.text(options.companyName).text(options.siteName).stored(test[C::TestRef], StoredKind::Text);
    webDate(line, test[C::TestDate]);
    webTime(line, test[C::TestTime]);
    for (C c : kWebColumns)
        webField(line, test, c);
    // When writeLine fails, fail records the file's error and the result is false.
    return file.writeLine(line.finish()) || fail(file.error());
}

bool WebRun::writePoints(qint64 testID)
{
    // The three fields every raw-data line of the test begins with.
    line.clear();
    line.latin("KnifeData").latin("overwrite").stored(test[C::TestID], StoredKind::Integer).empty();
    // chopped(2) drops the CR LF that finish ends the line with, leaving a lead for the point
    // values to follow.
    const QByteArray lead = line.finish().chopped(2);
    QByteArray row;
    row.reserve(lead.size() + 48);
    // Holds the lead, copied once, then room for three 64-bit integers of up to 20 characters
    // each, two tabs and CR LF. values marks where each point's text starts, overwriting the
    // previous point's text.
    std::vector<char> quick(std::size_t(lead.size()) + 3 * 21 + 2);
    std::memcpy(quick.data(), lead.constData(), std::size_t(lead.size()));
    char* const values = quick.data() + lead.size();
    QString error;
    const bool read = points.read(
        testID,
        [&](const QVariant& distance, const QVariant& force, const QVariant& sortKey) {
            // Stored whole numbers straight into the line (the usual case).
            std::int64_t d, f, k;
            // All three values must be whole. Otherwise the row is rebuilt from the lead, with all
            // three written as Number.
            if (storedWholeNumber(distance, &d) && storedWholeNumber(force, &f) && storedWholeNumber(sortKey, &k)) {
                char* p = putInteger(values, d);
                *p++ = '\t';
                p = putInteger(p, f);
                *p++ = '\t';
                p = putInteger(p, k);
                *p++ = '\r';
                *p++ = '\n';
                return file.writeLine(QByteArrayView(quick.data(), p - quick.data()));
            }
            row.resize(0);
            row.append(lead);
            appendStoredValue(row, distance, StoredKind::Number);
            row.append('\t');
            appendStoredValue(row, force, StoredKind::Number);
            row.append('\t');
            appendStoredValue(row, sortKey, StoredKind::Number);
            row.append("\r\n", 2);
            return file.writeLine(row);
        },
        &error);
    if (read)
        return true;
    // An empty reader error takes the cause from the file; otherwise "Test <id>: " prefixes the
    // store's words.
    return fail(error.isEmpty() ? file.error() : testFailure(testID, error));
}

} // namespace

QByteArray RecordFileWriter::webHeader(const FieldCaptions& captions)
{
    ExportLine line;
    // names writes fixed header words; labels writes the current caption of each custom-field
    // label.
    auto names = [&line](std::initializer_list<const char*> list) {
        for (const char* name : list)
            line.latin(name);
    };
    auto labels = [&line, &captions](std::initializer_list<const char*> list) {
        for (const char* label : list)
            line.text(captions(QString::fromLatin1(label)));
    };
    names({"DataType", "Overwrite status", "TestID", "CompanyName", "SiteName", "TestRef", "TestDate", "TestTime",
           "Person", "KnifeID"});
    labels({"lbl_4"});
    names({"knifeCond"});
    labels({"lbl_3", "lbl_1", "lbl_2"});
    // Unlike testInfoHeader, Referredby is a fixed name here, not the lbl_referred caption.
    names({"Referredby"});
    labels({"lbl_5", "lbl_6", "lbl_7", "lbl_8"});
    names({"Score", "TestMemo", "IgnorePeak", "Device Version", "Test Type", "Decision", "Acceptance Limit (High)",
           "Score Type", "Max Force", "Avg Force", "Preload Force", "TipScore", "NonTip Score"});
    return line.finish();
}

std::optional<ExportFailure> RecordFileWriter::writeWebFile(const QString& path, const std::vector<qint64>& testIDs,
                                                            const FieldCaptions& captions,
                                                            const WebFileOptions& options)
{
    ExportTextFile file(outputs_);
    if (!file.open(path))
        return ExportFailure{ExportFailure::Stage::Create, file.error()};
    // Both readers are built once and reused for every test; failure starts at Write.
    WebRun run{file, ExportStore::TestReader(store_), ExportStore::PointReader(store_, true), options,
               ExportFailure{ExportFailure::Stage::Write, {}}, ExportLine(), StoredTest()};
    // A header that cannot be written ends the export before any test is read, and nothing is
    // committed.
    if (!file.writeLine(webHeader(captions)))
        return ExportFailure{ExportFailure::Stage::Write, file.error()};
    const std::size_t n = testIDs.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The first failing test ends the export with its failure; no later test is read.
        if (!run.writeTest(testIDs[i]))
            return run.failure;
        progress_(double(i + 1) / double(n));
    }
    if (!file.commit())
        return ExportFailure{run.failure.stage, file.error()};
    return std::nullopt;
}

} // namespace talvo
