#pragma once
// The export files made of stored tests: the raw-data file of one test, the
// test-information file of a selection and the web-upload file that the
// dashboard utility imports. Each file is complete or absent: a failure part
// way leaves nothing (export_file.h) and comes back as an ExportFailure that
// says at which stage it happened and why.

#include "export/export_file.h"
#include "export/export_store.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace talvo {

struct ExportFailure {
    enum class Stage {
        Create,    // the file could not be created
        Write,     // writing the file or reading a test failed
        RawData,   // the web file's raw data (and every later test of it)
    };
    Stage stage = Stage::Create;
    QString cause;   // the file or the test, and the system's words
};

// The captions of the nine custom fields' entry labels, by label name
// ("lbl_1" .. "lbl_8", "lbl_referred"), as they stand at the time of the export.
using FieldCaptions = std::function<QString(const QString& labelControl)>;

// What the web-upload file's records carry besides the tests.
struct WebFileOptions {
    QString companyName;
    QString siteName;
    bool testInfoOnly = false;   // record lines only, no raw-data lines
};

class RecordFileWriter {
public:
    // progress is told the fraction done after each test of the information
    // and web files.
    RecordFileWriter(ExportStore& store, ExportOutputs& outputs, std::function<void(double)> progress);

    // The raw-data file of one test: "Distance", "Force" and one line per
    // point. With commits, the written file is committed there (its failure
    // comes from there); else here.
    std::optional<ExportFailure> writeTestData(const QString& path, qint64 testID, CommitQueue* commits = nullptr);
    // The test-information file: a header of 25 fields and one line per test.
    std::optional<ExportFailure> writeTestInfo(const QString& path, const std::vector<qint64>& testIDs,
                                               const FieldCaptions& captions);
    // The web-upload file: a header of 33 fields, one record line per test,
    // each followed by its raw-data lines unless options.testInfoOnly.
    std::optional<ExportFailure> writeWebFile(const QString& path, const std::vector<qint64>& testIDs,
                                              const FieldCaptions& captions, const WebFileOptions& options);

    // The header lines (as bytes, with CR LF).
    static QByteArray testInfoHeader(const FieldCaptions& captions);
    static QByteArray webHeader(const FieldCaptions& captions);

private:
    ExportStore& store_;
    ExportOutputs& outputs_;
    std::function<void(double)> progress_;
};

} // namespace talvo
