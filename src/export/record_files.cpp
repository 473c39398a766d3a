/*
 * Writes two export files from the store: a raw-data file with one Distance/Force line per stored
 * point of one test, and a test-information file with a captioned header and one line of 25 stored
 * columns per test. Both open an ExportTextFile, write lines through it, and end in commit or, for
 * raw data, hand the file to a CommitQueue. Any failure returns an ExportFailure before that
 * point. kInfoColumns must match testInfoHeader field by field.
 */
#include "export/record_files.h"

namespace talvo {

namespace {

using C = TestColumn;

// The test-information file's columns after the header's own names.
constexpr C kInfoColumns[] = {
    C::TestID,      C::TestRef,     C::TestDate,    C::TestTime,  C::KnifeID,         C::KnifeCond,
    C::PersonID,    C::PlantID,     C::DepartID,    C::SpeciesID, C::TaskID,          C::Referredby,
    C::TroubleTask, C::GrindMethod, C::StoneMethod, C::SteelMethod, C::Score,         C::TestMemo,
    C::DeviceModelUsed, C::TestType, C::AcceptDecision, C::AcceptLimitHigh, C::ScoreType, C::MaxForce,
    C::AvgForce,
};
// Keeps the row in step with testInfoHeader: 7 names, 9 captions and 9 names make 25 fields.
static_assert(std::size(kInfoColumns) == 25);

ExportFailure failure(ExportFailure::Stage stage, const QString& cause) { return ExportFailure{stage, cause}; }

// Both bounds are strict, so 9999999 takes the quick path while 10000000 goes to
// appendStoredValue.
bool smallWhole(std::int64_t n) { return n > -10000000 && n < 10000000; }

QString testFailure(qint64 testID, const QString& why)
{
    return QStringLiteral("Test %1: %2").arg(testID).arg(why);
}

} // namespace

RecordFileWriter::RecordFileWriter(ExportStore& store, ExportOutputs& outputs, std::function<void(double)> progress)
    : store_(store), outputs_(outputs), progress_(std::move(progress))
{
}

QByteArray RecordFileWriter::testInfoHeader(const FieldCaptions& captions)
{
    ExportLine line;
    for (const char* name : {"TestID", "TestRef", "TestDate", "TestTime", "KnifeID", "knifeCond", "PersonID"})
        line.latin(name);
    // The nine captions fill fields 8 to 16 in kInfoColumns order: lbl_4 PlantID, lbl_3 DepartID,
    // lbl_2 SpeciesID, lbl_1 TaskID, lbl_referred Referredby, then lbl_5 to lbl_8 for TroubleTask
    // to SteelMethod.
    for (const char* label : {"lbl_4", "lbl_3", "lbl_2", "lbl_1", "lbl_referred", "lbl_5", "lbl_6", "lbl_7", "lbl_8"})
        line.text(captions(QString::fromLatin1(label)));
    for (const char* name : {"Score", "TestMemo", "Device Version", "Test Type", "Decision",
                             "Acceptance Limit (High)", "Score Type", "Max Force", "Avg Force"})
        line.latin(name);
    return line.finish();
}

std::optional<ExportFailure> RecordFileWriter::writeTestData(const QString& path, qint64 testID,
                                                             CommitQueue* commits)
{
    ExportTextFile file(outputs_);
    if (!file.open(path))
        return failure(ExportFailure::Stage::Create, file.error());
    file.writeLine(QByteArrayLiteral("Distance\tForce\r\n"));
    ExportStore::PointReader points(store_, false);
    QByteArray row;
    // One buffer serves every slow-path row; resize(0) below empties it and keeps its capacity.
    row.reserve(48);
    QString error;
    const bool read = points.read(
        testID,
        [&](const QVariant& distance, const QVariant& force, const QVariant&) {
            // Stored whole numbers below 10^7 are their own 32-bit float text.
            std::int64_t d, f;
            if (storedWholeNumber(distance, &d) && storedWholeNumber(force, &f) && smallWhole(d) && smallWhole(f)) {
                // 48 bytes hold two integers of at most eight characters each (e.g. -9999999), a
                // tab and CR LF.
                char quick[48];
                char* p = putInteger(quick, d);
                *p++ = '\t';
                p = putInteger(p, f);
                *p++ = '\r';
                *p++ = '\n';
                return file.writeLine(QByteArrayView(quick, p - quick));
            }
            row.resize(0);
            appendStoredValue(row, distance, StoredKind::Single);
            row.append('\t');
            appendStoredValue(row, force, StoredKind::Single);
            row.append("\r\n", 2);
            return file.writeLine(row);
        },
        &error);
    if (!read)
        return failure(ExportFailure::Stage::Write, error.isEmpty() ? file.error() : testFailure(testID, error));
    if (commits) {
        // With a queue, nothing is committed here. release hands the written output over and the
        // queue commits it under path, so a commit failure surfaces from the queue.
        std::unique_ptr<ExportOutput> written = file.release();
        if (!written)
            return failure(ExportFailure::Stage::Write, file.error());
        commits->add(std::move(written), path);
        return std::nullopt;
    }
    if (!file.commit())
        return failure(ExportFailure::Stage::Write, file.error());
    return std::nullopt;
}

std::optional<ExportFailure> RecordFileWriter::writeTestInfo(const QString& path, const std::vector<qint64>& testIDs,
                                                             const FieldCaptions& captions)
{
    ExportTextFile file(outputs_);
    if (!file.open(path))
        return failure(ExportFailure::Stage::Create, file.error());
    file.writeLine(testInfoHeader(captions));
    ExportStore::TestReader tests(store_);
    StoredTest test;
    ExportLine line;
    const std::size_t n = testIDs.size();
    // An empty testIDs list writes and commits only the header, and progress is never called.
    for (std::size_t i = 0; i < n; ++i) {
        QString error;
        if (!tests.read(testIDs[i], &test, &error))
            return failure(ExportFailure::Stage::Write, testFailure(testIDs[i], error));
        line.clear();
        // Each column is formatted by its own stored kind, in kInfoColumns order.
        for (C c : kInfoColumns)
            line.stored(test[c], testColumnKind(c));
        if (!file.writeLine(line.finish()))
            return failure(ExportFailure::Stage::Write, file.error());
        // The fraction is reported after each test, e.g. with 4 tests: 0.25, 0.5, 0.75, 1.0.
        progress_(double(i + 1) / double(n));
    }
    if (!file.commit())
        return failure(ExportFailure::Stage::Write, file.error());
    return std::nullopt;
}

} // namespace talvo
