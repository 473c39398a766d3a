/*
 * Keeps the results list in step with its filters, its SQL panel and the store. Filter edits
 * schedule a rebuild through a generation counter. updateTestList then picks a source (the SELECT
 * built from the filters, or the operator's own SQL with the last built values), reads its rows
 * from the store, and hands them with the saved ticks to the view's model before renaming the
 * columns and filter labels. Column clicks sort the current rows and remember the sort for later
 * rebuilds, and the popup commands change or delete the highlighted test and then rebuild. Flags
 * for a running rebuild, a rebuild held back for a click and a waiting refresh keep rebuilds from
 * overlapping a click or each other.
 */
#include "results/results_list.h"

#include "results/column_order.h"
#include "results/filter_panel.h"
#include "results/list_rows.h"
#include "results/stored_rows.h"
#include "results/sql_panel.h"
#include "results/results_list_columns.h"
#include "results/results_list_model.h"
#include "results/results_list_view.h"
#include "store/settings_model.h"
#include "store/store.h"

#include <QAction>

#include <utility>

namespace talvo {

namespace {

// Title of every error box this list shows.
const QString kErrorTitle = QStringLiteral("Update Test List Error");

// Returns the first field named name, case ignored, at or after from; -1 when there is none.
int fieldIndex(const QStringList& fields, const QString& name, int from = 0)
{
    for (int f = from; f < fields.size(); ++f)
        if (fields.at(f).compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

} // namespace

TestList::TestList(Services& services, SettingsModel& settings, Store& store, TestListHost& host, TestListView& view,
                   TestListFilterPanel& filters, CustomSqlPanel& sqlPanel, QObject* parent)
    : QObject(parent),
      services_(services),
      settings_(settings),
      host_(host),
      view_(view),
      filters_(filters),
      sqlPanel_(sqlPanel),
      store_(store),
      points_(store.database())
{
    filters_.bindChoices(store.pickLists());
    connectControls();
}

TestList::~TestList()
{
    // The rows may read through this list's store.
    model().clear();
}

// The view owns the model, and every use here assumes the view has one.
TestListModel& TestList::model() const { return *view_.listModel(); }

void TestList::connectControls()
{
    // Typing waits kTypingDelayMs while choosing rebuilds at once. Both go through
    // scheduleRebuild, so a burst of edits ends in a single rebuild.
    connect(&filters_, &TestListFilterPanel::filterEdited, this, [this] { scheduleRebuild(kTypingDelayMs); });
    connect(&filters_, &TestListFilterPanel::filterChosen, this, [this] { scheduleRebuild(0); });
    connect(&filters_, &TestListFilterPanel::testTypeChanged, this, [this](const QString& text) {
        // Choosing a kind in the filter also makes it the current test kind.
        if (!text.isEmpty())
            settings_.curTestType = text;
    });
    // Run uses the operator's text; regenerate passes no SQL, so the list is rebuilt from the
    // filters.
    connect(&sqlPanel_, &CustomSqlPanel::runRequested, this, [this](const QString& sql) { updateTestList(sql); });
    connect(&sqlPanel_, &CustomSqlPanel::regenerateRequested, this, [this] { updateTestList(); });
    connect(&view_, &TestListView::columnClicked, this, &TestList::columnClicked);
    // Work held back during a click runs once the click ends. std::exchange reads and clears each
    // flag in one step, so each piece runs at most once.
    connect(&view_, &TestListView::clickEnded, this, [this] {
        if (std::exchange(rebuildAfterClick_, false))
            scheduleRebuild(0);
        if (std::exchange(refreshWaiting_, false))
            testStored();
    });
    connect(&view_, &TestListView::backspacePressed, this, &TestList::deleteHighlightedTest);
    connect(view_.ignorePeakAction(), &QAction::triggered, this, [this] { setIgnorePeak(true); });
    connect(view_.dontIgnorePeakAction(), &QAction::triggered, this, [this] { setIgnorePeak(false); });
    connect(view_.deleteAction(), &QAction::triggered, this, &TestList::deleteHighlightedTest);
    connect(view_.editTestInfoAction(), &QAction::triggered, this, [this] {
        if (const auto id = highlightedTestID(); id && host_.canEditTestInfo())
            host_.editTestInfo(*id);
    });
    // Row commands are offered only when a row is highlighted, and editing also needs the host's
    // permission.
    connect(&view_, &TestListView::popupAboutToShow, this, [this] {
        const bool row = view_.highlightedRow() >= 0;
        view_.editTestInfoAction()->setEnabled(row && host_.canEditTestInfo());
        view_.ignorePeakAction()->setEnabled(row);
        view_.dontIgnorePeakAction()->setEnabled(row);
        view_.deleteAction()->setEnabled(row);
    });
}

// ---------------------------------------------------------------- rebuild

void TestList::scheduleRebuild(int delayMs)
{
    // Each call bumps the generation, and a timer acts only if nothing has bumped it since. Edits
    // that schedule generations 5 and then 6 leave the first timer finding 6 and returning, so
    // only the last one rebuilds.
    const quint64 generation = ++generation_;
    services_.clock.callAfter(delayMs, this, [this, generation] {
        if (generation != generation_)
            return;
        // Rebuilding between the press and the release of a click would
        // lose the click (leaving a filter combo asks for a rebuild just then).
        if (view_.clickUnderWay())
            rebuildAfterClick_ = true;
        else
            updateTestList();
    });
}

void TestList::updateTestList(const QString& sql)
{
    if (rebuilding_) {
        // Asked for while a box of the running rebuild is open: once it is done.
        scheduleRebuild(kTypingDelayMs);
        return;
    }
    rebuilding_ = true;
    rebuildAfterClick_ = false;
    ++generation_;   // a rebuild now makes any waiting one unnecessary
    // The highlighted test and the ticks are read before the model is cleared, so they can be
    // restored on the new rows.
    const std::optional<qint64> highlighted = highlightedTestID();
    services_.feedback.updateStatusBar(QStringLiteral("Searching for tests ..."));
    services_.feedback.showHourglass();
    loadTickedTests();
    const QSet<qint64> ticked = tickedTestIDs();
    model().clear();

    QString error;
    // Texts compare and sort as the list's locale reads them.
    store_.setTextLocale(view_.locale());
    const std::optional<Source> source = listSource(sql);
    // listed_ stays empty unless the rows load, so a failed rebuild records no source.
    listed_.reset();
    if (!source) {
        // Nothing to list, or a filter that cannot be used (reported).
        services_.feedback.showDefaultPointer();
    } else if (fillFrom(*source, ticked, &error)) {
        listed_ = source;
        updateTestListHeaders();
        if (highlighted)
            highlightTest(*highlighted);
        services_.feedback.showDefaultPointer();
        services_.feedback.updateStatusBar(QString::number(model().rowCount()) + QStringLiteral(" tests found"));
    } else if (!error.isEmpty()) {
        // An error message means the read or the sort itself failed, not the opening of the store.
        rebuildFailed(error);
    } else {
        services_.feedback.showDefaultPointer();   // the database could not be opened (reported)
    }
    // Cleared before listRebuilt is sent, so handlers of that signal may start another rebuild.
    rebuilding_ = false;
    emit listRebuilt();
    // A test stored while a box of this rebuild was open may have come after its read.
    if (std::exchange(refreshWaiting_, false))
        testStored();
}

// Operator SQL runs with the values of the last built SELECT, so names bound there still work in
// edited text. Only built queries carry a where and are marked generated.
std::optional<TestList::Source> TestList::listSource(const QString& sql)
{
    if (!sql.isEmpty()) {
        sqlPanel_.setSql(sql);
        return Source{sql, lastValues_, false, {}};
    }
    // Each built query also replaces the SQL panel's text and the stored values.
    const ListQuery q = buildListQuery(filters_.values());
    switch (q.kind) {
    case ListQuery::Kind::Nothing:
        services_.feedback.updateStatusBar(QStringLiteral("No tests found"));
        return std::nullopt;
    case ListQuery::Kind::Invalid:
        rebuildFailed(q.error);
        return std::nullopt;
    case ListQuery::Kind::Select:
        break;
    }
    lastValues_ = q.values;
    sqlPanel_.setSql(q.sql);
    return Source{q.sql, q.values, true, q.where};
}

bool TestList::fillFrom(const Source& source, const QSet<qint64>& ticked, QString* error)
{
    // A store that will not open returns false with error left empty, which updateTestList treats
    // as already reported.
    if (!store_.open())
        return false;
    bool datesShown = true;
    std::unique_ptr<ListRows> rows = readRows(source, &datesShown, error);
    if (!rows)
        return false;
    // Ticks are restored only when the rows show a test date; otherwise the rows start unticked.
    model().setRows(std::move(rows), datesShown ? ticked : QSet<qint64>());
    return true;
}

std::unique_ptr<ListRows> TestList::readRows(const Source& source, bool* datesShown, QString* error)
{
    *datesShown = true;
    // Built queries are read by StoredTestRows with their where and values, already in the
    // remembered sort.
    if (source.generated)
        return StoredTestRows::load(store_, source.where, source.values, sortColumn_, sortDescending_, error);
    ListResult result;
    if (!store_.select(source.sql, source.values, QStringLiteral("TestID"), kTestListColumnCount, &result, error))
        return nullptr;
    // TestID may be absent (-1); such rows then give no TestID, so the row commands report them as
    // having no number.
    const int testIDField = fieldIndex(result.fields, QStringLiteral("TestID"));
    // Column k shows field k; field 0 only through the TestID column.
    std::vector<int> fieldOfColumn(kTestListColumnCount, -1);
    // Example: SELECT TestID, Knife, Score shows Knife and Score in columns 1 and 2, leaves the
    // rest empty, and shows TestID in column 0.
    for (int c = 1; c < result.fields.size(); ++c)
        fieldOfColumn[std::size_t(c)] = c;
    // Ticks come back only where the rows show a TestDate.
    *datesShown = fieldIndex(result.fields, QStringLiteral("TestDate"), 1) >= 0;
    auto rows = std::make_unique<LoadedRows>(std::move(result.table), testIDField, std::move(fieldOfColumn),
                                             store_.textLocale());
    // LoadedRows::sort always succeeds, so the rows come back in the remembered order.
    rows->sort(sortColumn_, sortDescending_, error);
    return rows;
}

// Serves unusable filters as well as failed reads and sorts; the list keeps whatever rows it
// already holds.
void TestList::rebuildFailed(const QString& description)
{
    services_.feedback.showDefaultPointer();
    services_.prompter.msgBox(QStringLiteral("Error when updating list of selected tests.  There may be an error in "
                                             "your SQL code.\n\n")
                                  + description,
                              PromptButtons::Ok, PromptIcon::Critical, kErrorTitle);
    // The status line tells what the list holds now, not the search that failed.
    services_.feedback.updateStatusBar(QString::number(model().rowCount()) + QStringLiteral(" tests found"));
}

void TestList::highlightTest(qint64 testID)
{
    // Does nothing when the test is not among the new rows.
    const int row = model().rowOfTest(testID);
    if (row < 0)
        return;
    view_.highlightRow(row);
    view_.scrollTo(model().index(row, 0));
}

std::optional<qint64> TestList::highlightedTestID() const
{
    const int row = view_.highlightedRow();
    return row < 0 ? std::nullopt : model().testID(row);
}

// ---------------------------------------------------------------- captions and columns

QString TestList::captionOf(int column)
{
    // column must be one of the design columns.
    const TestListColumn& c = testListColumns()[std::size_t(column)];
    switch (c.source) {
    case CaptionSource::CustomLabel: return store_.setting(QLatin1String(c.labelKey));
    case CaptionSource::FieldLabel: {
        // The caption the language gave the field's label or box, else its English one.
        const QString t = services_.translator.caption(QLatin1String(c.control));
        return t.isEmpty() ? QLatin1String(c.caption) : t;
    }
    case CaptionSource::Fixed:
    case CaptionSource::Design: break;
    }
    return QLatin1String(c.caption);
}

void TestList::updateTestListHeaders()
{
    std::array<QString, kTestListColumnCount> captions;
    for (int c = 0; c < kTestListColumnCount; ++c) {
        // Design columns keep the caption the view already has.
        if (testListColumns()[std::size_t(c)].source == CaptionSource::Design)
            continue;
        captions[std::size_t(c)] = captionOf(c);
        model().setHeaderData(c, Qt::Horizontal, captions[std::size_t(c)]);
    }
    // The filter labels read like the columns they filter; those of the fixed
    // fields may have a translation of their own.
    for (const ListFilterSpec& s : listFilters()) {
        const int column = testListColumnOfField(QLatin1String(s.column));
        // The Test Type label keeps its own wording rather than the column's caption.
        QString caption = s.filter == ListFilter::TestType ? QStringLiteral("Test Type") : captions[std::size_t(column)];
        // Custom-label columns take the operator's label as it is; the others may have a
        // translated label of their own.
        if (testListColumns()[std::size_t(column)].source != CaptionSource::CustomLabel) {
            const QString own = services_.translator.caption(QLatin1String(s.label));
            if (!own.isEmpty())
                caption = own;
        }
        filters_.setLabelCaption(s.filter, caption);
    }
    emit captionsChanged();
}

QStringList TestList::customLegendChoices() const { return model().captions(); }

void TestList::setColumnPositions()
{
    // The saved order is copied into the settings first; an order that cannot be parsed becomes an
    // empty list.
    settings_.columnOrderText = store_.setting(QStringLiteral("ListColumnOrder"));
    const auto positions = parseColumnOrder(settings_.columnOrderText, kTestListColumnCount);
    // An order the list cannot take leaves the design order (and is replaced
    // by the real one at shutdown).
    view_.setDisplayOrder(columnsInDisplayOrder(positions.value_or(std::vector<int>{}), kTestListColumnCount));
}

void TestList::saveColumnPositions()
{
    settings_.columnOrderText = formatColumnOrder(view_.columnPositions());
    store_.saveSetting(QStringLiteral("ListColumnOrder"));
}

// column is 1-based while the model is 0-based. Clicking the same column again flips the
// direction, and a new column starts ascending: clicks on 3, 3, 5 give ascending, descending,
// ascending.
void TestList::columnClicked(int column)
{
    if (column < 1 || column > kTestListColumnCount)
        return;
    const bool descending = column == lastSortColumn_ ? !sortDescending_ : false;
    QString error;
    store_.setTextLocale(view_.locale());
    // On failure no part of the sort is remembered, so the next rebuild keeps the previous order.
    if (!model().sortByColumn(column - 1, descending, &error)) {
        rebuildFailed(error);
        return;
    }
    lastSortColumn_ = column;
    // Remembered so that every later rebuild reads its rows in this order.
    sortColumn_ = column - 1;
    sortDescending_ = descending;
    view_.showSortMark(column - 1, descending);
}

// ---------------------------------------------------------------- popup commands

void TestList::setIgnorePeak(bool ignore)
{
    const int row = view_.highlightedRow();
    // Read-only stores are refused before any box is shown.
    if (row < 0 || store_.refuseChangeWhenReadOnly())
        return;
    const auto id = model().testID(row);
    // Preset so that a row whose TestID is not a whole number still gets a reason.
    QString error = QStringLiteral("The row's Test ID is not a number.");
    if (!id || !store_.setIgnorePeak(*id, ignore ? QStringLiteral("Yes") : QStringLiteral("No"), &error)) {
        services_.prompter.msgBox(QStringLiteral("Test %1 could not be changed.\n\n").arg(model().cellText(row, 0))
                                      + error,
                                  PromptButtons::Ok, PromptIcon::Critical, kErrorTitle);
        return;
    }
    // Rebuilt so the row shows the stored value.
    updateTestList();
}

void TestList::deleteHighlightedTest()
{
    const int row = view_.highlightedRow();
    if (row < 0 || store_.refuseChangeWhenReadOnly())
        return;
    // Read before asking: the list may be rebuilt while the question is open.
    const QString rowText = model().cellText(row, 0);
    const auto id = model().testID(row);
    const PromptAnswer a = services_.prompter.msgBox(
        QStringLiteral("Do you really want to delete Test ") + rowText
            + QStringLiteral("?\nYou will not be able to undo this operation."),
        PromptButtons::YesNo, PromptIcon::None, QStringLiteral("Delete Selected Test?"));
    if (a != PromptAnswer::Yes)
        return;
    // Preset so that a row without a whole TestID still gets a reason.
    QString error = QStringLiteral("The row's Test ID is not a number.");
    if (!id || !store_.deleteTest(*id, &error)) {
        services_.prompter.msgBox(QStringLiteral("Test %1 could not be deleted.\n\n").arg(rowText) + error,
                                  PromptButtons::Ok, PromptIcon::Critical, kErrorTitle);
        return;
    }
    updateTestInfo();
    updateTestList();
}

} // namespace talvo
