#pragma once
// The controls of the "Print / Export" tab: the frame "Export Options"
// (Fme_Export) with the choice of tests, the file kinds, the destination and
// the Export button, and the frame "Print Graphs" (fme_chtprintoption) with
// the choice of charts and the Print button. The panel keeps its boxes
// consistent by itself (a file kind ticked unticks the web file and the other
// way round; the date pickers follow the date-range option; the chart boxes
// follow "Selected Graphs"); the export and print commands act on it.

#include "results/chart_format.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QAction;
class QCheckBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace talvo {

// The tests an export takes.
enum class ExportMode { None, Listed, Ticked, All, DateRange };

class ExportPanel : public QWidget {
    Q_OBJECT
public:
    explicit ExportPanel(QWidget* parent = nullptr);

    // The destination box starts with this folder (ended by "/").
    void setDefaultFolder(const QString& folder);
    QString defaultFolder() const { return defaultFolder_; }
    QString destination() const;
    void setDestination(const QString& text);

    // The export range of the date pickers (start-up sets it).
    void setExportRange(const QDateTime& start, const QDateTime& stop);
    QDate rangeStart() const;
    QDate rangeStop() const;

    // The option chosen, tested in the order listed, ticked, all, date range.
    ExportMode mode() const;
    void setMode(ExportMode mode);
    bool exportData() const;
    bool exportInfo() const;
    bool webExport() const;
    bool testInfoOnly() const;

    bool printVisible() const;
    // The chart boxes ticked, in the order raw, cleaned, score.
    QList<ChartTab> chartsToPrint() const;
    bool suppressScoreZones() const;

    // ---- controls (objectName = the control's name) ----
    QGroupBox* exportFrame() const { return Fme_Export_; }
    QRadioButton* optExportAll() const { return opt_exportall_; }
    QRadioButton* optExportListed() const { return opt_exportlisted_; }
    QRadioButton* optExportTicked() const { return opt_exportticked_; }
    QRadioButton* optExportDateRange() const { return opt_export_daterange_; }
    QDateTimeEdit* exportStart() const { return DT_exportStart_; }
    QDateTimeEdit* exportStop() const { return DT_exportStop_; }
    QLabel* andDateLabel() const { return lbl_andDate_; }
    QCheckBox* exportDataBox() const { return chk_exportData_; }
    QCheckBox* exportInfoBox() const { return chk_exportInfo_; }
    QCheckBox* webExportBox() const { return chk_WebExport_; }
    QCheckBox* testInfoOnlyBox() const { return chk_TestInfoOnly_; }
    QLineEdit* destinationBox() const { return tb_export_destination_; }
    QPushButton* exportButton() const { return cb_export_; }
    QMenu* chartPopupMenu() const { return popchartpopupmenu_; }
    QAction* exportChartDataAction() const { return popexportchartdata_; }

    QGroupBox* printFrame() const { return fme_chtprintoption_; }
    QRadioButton* optPrintVisible() const { return opt_printvisible_; }
    QRadioButton* optPrintSelected() const { return opt_printselected_; }
    QCheckBox* printRawBox() const { return chk_printraw_; }
    QCheckBox* printCleanedBox() const { return chk_printcleaned_; }
    QCheckBox* printScoreBox() const { return chk_printscore_; }
    QCheckBox* suppressScoreZonesBox() const { return chk_suppressScoreZones_; }
    QPushButton* printButton() const { return cb_print_; }

    // The export options enabled (the frame, three options and the button).
    void enableExportOptions();

signals:
    // "Suppress coloured score zones" changed: the score chart is drawn again.
    void suppressScoreZonesChanged(bool suppress);

private:
    void buildExportFrame();
    void buildSelection(QGridLayout* grid);
    void buildFileKinds(QVBoxLayout* box);
    void buildDestination(QVBoxLayout* box);
    void buildPrintFrame();
    void connectInterlocks();
    // The boxes' and options' handlers (on every change, the program's too).
    void chkExportDataClick(bool ticked);
    void chkExportInfoClick(bool ticked);
    void chkWebExportClick(bool ticked);
    void chkExportInfoMouseDown(const QPoint& at);
    void optExportDateRangeClick();
    void optExportAllClick();
    void optExportListedClick();
    void optExportTickedClick();
    void optPrintSelectedClick();
    void optPrintVisibleClick();
    void fileKindTicked(bool ticked);
    void setRangeEnabled(bool enabled);
    void setChartBoxesEnabled(bool enabled);

    QString defaultFolder_;

    QGroupBox* Fme_Export_ = nullptr;
    QRadioButton* opt_exportall_ = nullptr;
    QRadioButton* opt_exportlisted_ = nullptr;
    QRadioButton* opt_exportticked_ = nullptr;
    QRadioButton* opt_export_daterange_ = nullptr;
    QDateTimeEdit* DT_exportStart_ = nullptr;
    QDateTimeEdit* DT_exportStop_ = nullptr;
    QLabel* lbl_andDate_ = nullptr;
    QCheckBox* chk_exportData_ = nullptr;
    QCheckBox* chk_exportInfo_ = nullptr;
    QCheckBox* chk_WebExport_ = nullptr;
    QCheckBox* chk_TestInfoOnly_ = nullptr;
    QLabel* lbl_export_destination_ = nullptr;
    QLineEdit* tb_export_destination_ = nullptr;
    QPushButton* cb_export_ = nullptr;
    QMenu* popchartpopupmenu_ = nullptr;
    QAction* popexportchartdata_ = nullptr;

    QGroupBox* fme_chtprintoption_ = nullptr;
    QRadioButton* opt_printvisible_ = nullptr;
    QRadioButton* opt_printselected_ = nullptr;
    QCheckBox* chk_printraw_ = nullptr;
    QCheckBox* chk_printcleaned_ = nullptr;
    QCheckBox* chk_printscore_ = nullptr;
    QCheckBox* chk_suppressScoreZones_ = nullptr;
    QPushButton* cb_print_ = nullptr;
};

} // namespace talvo
