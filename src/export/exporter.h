#pragma once
// The "Export" command of the export tab: selects the tests, writes the
// raw-data files, the test-information file or the web-upload file to the
// destination, tells the operator how it went, and says "Export Complete"
// only once every file asked for was written. The Export button is disabled
// and the progress bar follows the files while the export runs.

#include "common/services.h"
#include "export/export_host.h"
#include "export/record_files.h"

#include <QObject>

namespace talvo {

class ExportNames;
class ExportPanel;
class ExportSelection;
class ExportStore;

class Exporter : public QObject {
    Q_OBJECT
public:
    Exporter(Services& services, ExportPanel& panel, ExportSelection& selection, ExportStore& store,
             ExportOutputs& outputs, ExportHost& host, QObject* parent = nullptr);

    // The export (the Export button).
    void cbExportClick();

    // How one file kind went.
    enum class Outcome { Written, Failed, Declined };
    // The test-information and web-upload files of the last selection; each
    // reports its own failure.
    Outcome exportTestInfoFile();
    Outcome exportWebFormat(bool testInfoOnly);

private:
    int selectTests();
    bool exportSelectedFiles();
    // The raw-data file of each selected test; the first failure ends the export.
    bool exportTestDataFiles();
    void reportExportError(const QString& cause);
    void reportWriterFailure(const QString& heading, const ExportFailure& failure);
    bool confirmReplace(const QString& path);
    void finish(bool complete);
    ExportNames names() const;
    RecordFileWriter writer();
    void setProgress(double fraction);

    Services& services_;
    ExportPanel& panel_;
    ExportSelection& selection_;
    ExportStore& store_;
    ExportOutputs& outputs_;
    ExportHost& host_;
    qint64 lastRepaintMs_ = 0;
};

} // namespace talvo
