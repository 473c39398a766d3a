/*
 * Builds the two side-by-side frames of the Print / Export tab, keeps their controls consistent
 * through toggled handlers, and reads their state back for the export and print commands. The
 * constructor builds both frames first, then wires the handlers, and only then sets the starting
 * ticks, so those ticks run through the handlers: choosing "Only Ticked Tests" disables the date
 * pickers and choosing "Visible Graph Only" disables the chart boxes. Every control gets its
 * objectName from named. The export frame stays disabled until enableExportOptions is called.
 */
#include "export/export_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace talvo {

namespace {

// Sets the widget's objectName and hands back the same pointer, so a control is created, named and
// stored in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A date picker with a calendar pop-up, showing month/day/year without leading zeros.
QDateTimeEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = named(new QDateTimeEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    return d;
}

} // namespace

ExportPanel::ExportPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ExportPanel"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(12);
    // Both frames must exist before connectInterlocks, which connects to their controls.
    buildExportFrame();
    buildPrintFrame();
    // Each frame is top-aligned, and the trailing stretch keeps both at their natural width on the
    // left.
    box->addWidget(Fme_Export_, 0, Qt::AlignTop);
    box->addWidget(fme_chtprintoption_, 0, Qt::AlignTop);
    box->addStretch(1);
    connectInterlocks();

    // What the tab shows first: the ticked tests to a test-information file,
    // and the chart as shown. The export controls wait for the start-up.
    // (The handlers disable what goes with the other choices.)
    opt_exportticked_->setChecked(true);
    // Ticking the info box runs fileKindTicked, which disables Only include Test Info; the next
    // line disables it directly as well.
    chk_exportInfo_->setChecked(true);
    chk_TestInfoOnly_->setEnabled(false);
    // The chart boxes start ticked but are disabled once Visible Graph Only is chosen below; they
    // have no handler of their own.
    for (QCheckBox* b : {chk_printraw_, chk_printcleaned_, chk_printscore_})
        b->setChecked(true);
    opt_printvisible_->setChecked(true);
    // The date-range option is not in this list; it is greyed only through its disabled parent
    // frame.
    for (QWidget* w : std::initializer_list<QWidget*>{Fme_Export_, opt_exportall_, opt_exportticked_,
                                                      opt_exportlisted_, cb_export_})
        w->setEnabled(false);
}

void ExportPanel::buildExportFrame()
{
    // The frame is created first because the builders below parent their controls to it.
    Fme_Export_ = named(new QGroupBox(QStringLiteral("Export Options"), this), "Fme_Export");
    auto* box = new QVBoxLayout(Fme_Export_);
    auto* grid = new QGridLayout;
    buildSelection(grid);
    box->addLayout(grid);
    buildFileKinds(box);
    buildDestination(box);
    cb_export_ = named(new QPushButton(QStringLiteral("Export"), Fme_Export_), "cb_export");
    cb_export_->setToolTip(QStringLiteral("Export selected data"));
    box->addWidget(cb_export_, 0, Qt::AlignRight);
}

void ExportPanel::buildSelection(QGridLayout* grid)
{
    opt_exportall_ = named(new QRadioButton(QStringLiteral("All Tests"), Fme_Export_), "opt_exportall");
    opt_exportlisted_ = named(new QRadioButton(QStringLiteral("Only Listed Tests"), Fme_Export_), "opt_exportlisted");
    opt_exportticked_ = named(new QRadioButton(QStringLiteral("Only Ticked Tests"), Fme_Export_), "opt_exportticked");
    opt_export_daterange_ =
        named(new QRadioButton(QStringLiteral("Only Tests between"), Fme_Export_), "opt_export_daterange");
    // The group makes the four options exclusive of one another; the frame owns it.
    auto* group = new QButtonGroup(Fme_Export_);
    for (QRadioButton* b : {opt_exportall_, opt_exportlisted_, opt_exportticked_, opt_export_daterange_})
        group->addButton(b);
    DT_exportStart_ = datePicker(Fme_Export_, "DT_exportStart");
    DT_exportStop_ = datePicker(Fme_Export_, "DT_exportStop");
    lbl_andDate_ = named(new QLabel(QStringLiteral("and"), Fme_Export_), "lbl_andDate");
    // The first date's caption is its option button's; the second's is "and".
    DT_exportStart_->setAccessibleName(opt_export_daterange_->text());
    lbl_andDate_->setBuddy(DT_exportStop_);
    // The first three options span all four grid columns; the fourth row holds the date-range
    // option, the start picker, "and" and the stop picker.
    grid->addWidget(opt_exportall_, 0, 0, 1, 4);
    grid->addWidget(opt_exportlisted_, 1, 0, 1, 4);
    grid->addWidget(opt_exportticked_, 2, 0, 1, 4);
    grid->addWidget(opt_export_daterange_, 3, 0);
    grid->addWidget(DT_exportStart_, 3, 1);
    grid->addWidget(lbl_andDate_, 3, 2);
    grid->addWidget(DT_exportStop_, 3, 3);
}

void ExportPanel::buildFileKinds(QVBoxLayout* box)
{
    chk_exportData_ =
        named(new QCheckBox(QStringLiteral("Export Raw Data (one file per test)"), Fme_Export_), "chk_exportData");
    chk_exportInfo_ = named(new QCheckBox(QStringLiteral("Export Test Info (one file)"), Fme_Export_), "chk_exportInfo");
    chk_WebExport_ = named(
        new QCheckBox(QStringLiteral("Combine Info and Raw Data files (for importing into Website)"), Fme_Export_),
        "chk_WebExport");
    chk_TestInfoOnly_ = named(new QCheckBox(QStringLiteral("Only include Test Info"), Fme_Export_), "chk_TestInfoOnly");
    for (QCheckBox* b : {chk_exportData_, chk_exportInfo_, chk_WebExport_})
        box->addWidget(b);
    // Indents Only include Test Info by 20 pixels under the web box it depends on.
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(chk_TestInfoOnly_);
    box->addLayout(indented);

    // The menu belongs to the panel, not the frame; its one action is reached through
    // exportChartDataAction.
    popchartpopupmenu_ = named(new QMenu(QStringLiteral("Chart Popup Menu"), this), "popchartpopupmenu");
    popexportchartdata_ = named(popchartpopupmenu_->addAction(QStringLiteral("Export Chart Data")),
                                "popexportchartdata");
    // A custom policy makes a right-click on the info box emit customContextMenuRequested, which
    // connectInterlocks routes to chkExportInfoMouseDown.
    chk_exportInfo_->setContextMenuPolicy(Qt::CustomContextMenu);
}

void ExportPanel::buildDestination(QVBoxLayout* box)
{
    lbl_export_destination_ =
        named(new QLabel(QStringLiteral("Save exported data to:"), Fme_Export_), "lbl_export_destination");
    tb_export_destination_ = named(new QLineEdit(Fme_Export_), "tb_export_destination");
    tb_export_destination_->setMinimumWidth(320);
    lbl_export_destination_->setBuddy(tb_export_destination_);
    box->addWidget(lbl_export_destination_);
    box->addWidget(tb_export_destination_);
}

void ExportPanel::buildPrintFrame()
{
    fme_chtprintoption_ = named(new QGroupBox(QStringLiteral("Print Graphs"), this), "fme_chtprintoption");
    auto* box = new QVBoxLayout(fme_chtprintoption_);
    opt_printvisible_ = named(new QRadioButton(QStringLiteral("Visible Graph Only (including edits)"),
                                               fme_chtprintoption_),
                              "opt_printvisible");
    opt_printselected_ = named(new QRadioButton(QStringLiteral("Selected Graphs"), fme_chtprintoption_),
                               "opt_printselected");
    chk_printraw_ = named(new QCheckBox(QStringLiteral("Raw Data"), fme_chtprintoption_), "chk_printraw");
    chk_printcleaned_ = named(new QCheckBox(QStringLiteral("Cleaned Data"), fme_chtprintoption_), "chk_printcleaned");
    chk_printscore_ = named(new QCheckBox(QStringLiteral("Score"), fme_chtprintoption_), "chk_printscore");
    chk_suppressScoreZones_ = named(
        new QCheckBox(QStringLiteral("Suppress coloured score zones"), fme_chtprintoption_), "chk_suppressScoreZones");
    cb_print_ = named(new QPushButton(QStringLiteral("Print"), fme_chtprintoption_), "cb_print");
    cb_print_->setToolTip(QStringLiteral("Print the select graphs"));
    auto* group = new QButtonGroup(fme_chtprintoption_);
    group->addButton(opt_printvisible_);
    group->addButton(opt_printselected_);
    box->addWidget(opt_printvisible_);
    box->addWidget(opt_printselected_);
    // Each chart box gets its own indented row under the two options; the suppress box sits
    // unindented.
    for (QCheckBox* b : {chk_printraw_, chk_printcleaned_, chk_printscore_}) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(20);
        indented->addWidget(b);
        box->addLayout(indented);
    }
    box->addWidget(chk_suppressScoreZones_);
    box->addWidget(cb_print_, 0, Qt::AlignRight);
}

void ExportPanel::connectInterlocks()
{
    connect(chk_exportData_, &QCheckBox::toggled, this, &ExportPanel::chkExportDataClick);
    connect(chk_exportInfo_, &QCheckBox::toggled, this, &ExportPanel::chkExportInfoClick);
    connect(chk_WebExport_, &QCheckBox::toggled, this, &ExportPanel::chkWebExportClick);
    connect(chk_exportInfo_, &QWidget::customContextMenuRequested, this, &ExportPanel::chkExportInfoMouseDown);
    // The option handlers take no argument; the table pairs each option with the handler to run
    // when it becomes the chosen one.
    const std::pair<QRadioButton*, void (ExportPanel::*)()> options[] = {
        {opt_export_daterange_, &ExportPanel::optExportDateRangeClick},
        {opt_exportall_, &ExportPanel::optExportAllClick},
        {opt_exportlisted_, &ExportPanel::optExportListedClick},
        {opt_exportticked_, &ExportPanel::optExportTickedClick},
        {opt_printselected_, &ExportPanel::optPrintSelectedClick},
        {opt_printvisible_, &ExportPanel::optPrintVisibleClick},
    };
    for (const auto& [option, handler] : options)
        connect(option, &QRadioButton::toggled, this, [this, handler](bool chosen) {
            // toggled fires for the option losing the check as well as the one gaining it; acting
            // only on true keeps the deselected option's handler from undoing the chosen one's,
            // e.g. switching from date range to All would otherwise also run
            // setRangeEnabled(true).
            if (chosen)
                (this->*handler)();
        });
    // Signal-to-signal connection: the panel re-emits the box's new state as
    // suppressScoreZonesChanged.
    connect(chk_suppressScoreZones_, &QCheckBox::toggled, this, &ExportPanel::suppressScoreZonesChanged);
}

void ExportPanel::chkExportDataClick(bool ticked) { fileKindTicked(ticked); }

void ExportPanel::chkExportInfoClick(bool ticked) { fileKindTicked(ticked); }

// A raw-data or test-information file is never written with the web file.
void ExportPanel::fileKindTicked(bool ticked)
{
    if (!ticked)
        return;
    // If the web box was ticked, unchecking it runs chkWebExportClick(false), which also disables
    // Only include Test Info; the next line covers the case where the web box was already unticked
    // and no signal fires.
    chk_WebExport_->setChecked(false);
    chk_TestInfoOnly_->setEnabled(false);
}

void ExportPanel::chkWebExportClick(bool ticked)
{
    // Unchecking the two file kinds below runs fileKindTicked(false), which returns at once, so
    // the handlers never bounce back and forth.
    if (ticked) {
        chk_exportData_->setChecked(false);
        chk_exportInfo_->setChecked(false);
        chk_TestInfoOnly_->setEnabled(true);
        chk_TestInfoOnly_->setChecked(true);
    } else {
        // Only include Test Info is disabled but keeps its tick, so testInfoOnly() still reports
        // it.
        chk_TestInfoOnly_->setEnabled(false);
    }
}

// The right button over "Export Test Info (one file)": the chart popup menu.
void ExportPanel::chkExportInfoMouseDown(const QPoint& at)
{
    // The position arrives in the box's own coordinates; popup needs screen coordinates.
    popchartpopupmenu_->popup(chk_exportInfo_->mapToGlobal(at));
}

// Only the date-range option enables the pickers and the "and" label; the other three disable
// them.
void ExportPanel::optExportDateRangeClick() { setRangeEnabled(true); }
void ExportPanel::optExportAllClick() { setRangeEnabled(false); }
void ExportPanel::optExportListedClick() { setRangeEnabled(false); }
void ExportPanel::optExportTickedClick() { setRangeEnabled(false); }
// The chart boxes keep their ticks whether enabled or not.
void ExportPanel::optPrintSelectedClick() { setChartBoxesEnabled(true); }
void ExportPanel::optPrintVisibleClick() { setChartBoxesEnabled(false); }

void ExportPanel::setRangeEnabled(bool enabled)
{
    DT_exportStart_->setEnabled(enabled);
    DT_exportStop_->setEnabled(enabled);
    lbl_andDate_->setEnabled(enabled);
}

void ExportPanel::setChartBoxesEnabled(bool enabled)
{
    for (QCheckBox* b : {chk_printraw_, chk_printcleaned_, chk_printscore_})
        b->setEnabled(enabled);
}

void ExportPanel::enableExportOptions()
{
    // The date-range option is left out because it was never disabled itself; it follows the
    // frame.
    for (QWidget* w : std::initializer_list<QWidget*>{Fme_Export_, opt_exportall_, opt_exportticked_,
                                                      opt_exportlisted_, cb_export_})
        w->setEnabled(true);
}

void ExportPanel::setDefaultFolder(const QString& folder)
{
    // Kept apart from the edit box, so defaultFolder() still gives it after the operator edits the
    // destination.
    defaultFolder_ = folder;
    tb_export_destination_->setText(folder);
}

QString ExportPanel::destination() const { return tb_export_destination_->text(); }

void ExportPanel::setDestination(const QString& text) { tb_export_destination_->setText(text); }

void ExportPanel::setExportRange(const QDateTime& start, const QDateTime& stop)
{
    // Both pickers take date and time, but rangeStart and rangeStop read back only the date.
    DT_exportStop_->setDateTime(stop);
    DT_exportStart_->setDateTime(start);
}

QDate ExportPanel::rangeStart() const { return DT_exportStart_->date(); }

QDate ExportPanel::rangeStop() const { return DT_exportStop_->date(); }

ExportMode ExportPanel::mode() const
{
    // None comes back only when no option is checked.
    if (opt_exportlisted_->isChecked()) return ExportMode::Listed;
    if (opt_exportticked_->isChecked()) return ExportMode::Ticked;
    if (opt_exportall_->isChecked()) return ExportMode::All;
    if (opt_export_daterange_->isChecked()) return ExportMode::DateRange;
    return ExportMode::None;
}

void ExportPanel::setMode(ExportMode mode)
{
    // Checking an option emits toggled, so the date pickers follow through its handler; None
    // leaves the current option as it is.
    switch (mode) {
    case ExportMode::Listed: opt_exportlisted_->setChecked(true); break;
    case ExportMode::Ticked: opt_exportticked_->setChecked(true); break;
    case ExportMode::All: opt_exportall_->setChecked(true); break;
    case ExportMode::DateRange: opt_export_daterange_->setChecked(true); break;
    case ExportMode::None: break;
    }
}

bool ExportPanel::exportData() const { return chk_exportData_->isChecked(); }
bool ExportPanel::exportInfo() const { return chk_exportInfo_->isChecked(); }
bool ExportPanel::webExport() const { return chk_WebExport_->isChecked(); }
bool ExportPanel::testInfoOnly() const { return chk_TestInfoOnly_->isChecked(); }
bool ExportPanel::printVisible() const { return opt_printvisible_->isChecked(); }
bool ExportPanel::suppressScoreZones() const { return chk_suppressScoreZones_->isChecked(); }

// The list follows the ticks only, not whether the boxes are enabled: with the starting state it
// holds Raw, Clean and Score even while Visible Graph Only is chosen.
QList<ChartTab> ExportPanel::chartsToPrint() const
{
    QList<ChartTab> tabs;
    if (chk_printraw_->isChecked()) tabs << ChartTab::Raw;
    if (chk_printcleaned_->isChecked()) tabs << ChartTab::Clean;
    if (chk_printscore_->isChecked()) tabs << ChartTab::Score;
    return tabs;
}

} // namespace talvo
