/*
 * Builds and drives the test-information frame of a new test: one label and entry control per info
 * field, laid out three pairs to a grid row, with the test buttons in a row under it. buildFrame
 * walks infoFields(), files each label and entry in labels_ and entries_ by the field's index, and
 * makeEntry also keeps the date, time, check box, memo and score controls in their own members.
 * Values pass as text through fieldText and setFieldText; loadTestInfo fills every field from a
 * stored test, and enableInfoBoxes uses the most recent one. Custom captions, pick-list models and
 * tooltips are applied by separate calls that read the Store, the translator and the window.
 */
#include "testinfo/new_test_panel.h"

#include "store/store.h"
#include "store/pick_lists.h"
#include "store/settings_store.h"
#include "testinfo/click_label.h"
#include "testinfo/pick_list_combo.h"
#include "testinfo/testinfo_store.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace talvo {

namespace {

// A field's enum value is used directly as the index into labels_, entries_ and addLinks_.
int idx(InfoField f) { return static_cast<int>(f); }

// Captions the frame's labels carry until the language file or the settings
// give them theirs.
QString designCaption(InfoField f)
{
    switch (f) {
    case InfoField::Date: return QStringLiteral("Date");
    case InfoField::Time: return QStringLiteral("Time");
    case InfoField::Person: return QStringLiteral("Person");
    case InfoField::Blade: return QStringLiteral("Blade");
    case InfoField::BladeCondition: return QStringLiteral("Blade Condition");
    case InfoField::Memo: return QStringLiteral("Memo");
    case InfoField::Score: return QStringLiteral("Score");
    default: break;
    }
    // The custom labels: the settings column's own name, as a fresh settings row holds.
    return labelKeyOf(f);
}

// Together these frame a caption with blanks. For example, the Date label gives the tooltip "
// Enter the Date  ".
const QString kTooltipPrefix = QStringLiteral("  Enter the ");
const QString kTooltipSuffix = QStringLiteral("  ");
const QString kTwoBlanks = QStringLiteral("  ");

// Label/control pairs, three to a row, so that the frame fits the tester tabs at
// their lowest.
constexpr int kPairsPerRow = 3;

} // namespace

NewTestPanel::NewTestPanel(const Services& services, const TestInfoHost& host, QWidget* parent)
    : QWidget(parent), services_(services), host_(host)
{
    setObjectName(QStringLiteral("NewTestPanel"));
    auto* outer = new QVBoxLayout(this);
    // The frame is built first, and buttonRow_ is created before buildButtons fills it.
    buildFrame();
    outer->addWidget(frame_);
    buttonRow_ = new QHBoxLayout;
    outer->addLayout(buttonRow_);
    buildButtons();
    outer->addStretch(1);

    // Enabling the boxes also loads the most recent stored test into them.
    connect(newTest_, &QPushButton::clicked, this, [this] { enableInfoBoxes(); });

    // date_ and time_ exist by now because makeEntry created them for the date and time specs.
    setTestDateTime(services_.clock.now());
}

NewTestPanel::~NewTestPanel() = default;

void NewTestPanel::buildFrame()
{
    frame_ = new QGroupBox(QStringLiteral("Test Information"), this);
    frame_->setObjectName(QStringLiteral("fme_testinfo"));
    grid_ = new QGridLayout(frame_);
    for (const auto& spec : infoFields()) {
        QLabel* lbl = nullptr;
        // A field without a label control gets no label, and placeField then places its control as
        // the check box.
        if (spec.labelControl) {
            // The custom fields' labels are renamed by a click.
            lbl = spec.labelKey ? new ClickLabel(designCaption(spec.field), frame_)
                                : new QLabel(designCaption(spec.field), frame_);
            lbl->setObjectName(qtext(spec.labelControl));
            labels_[idx(spec.field)] = lbl;
        }
        QWidget* w = makeEntry(spec);
        w->setObjectName(qtext(spec.entryControl));
        entries_[idx(spec.field)] = w;
        // The buddy lets the label's mnemonic move focus to its control.
        if (lbl) lbl->setBuddy(w);
        // The memo starts a row and takes the room of two pairs.
        placeField(lbl, w, addLinkRow(spec, w), spec.field == InfoField::Memo);
    }
    // Only the control columns 1, 3 and 5 stretch; the label columns keep their natural width.
    for (int c = 1; c < 2 * kPairsPerRow; c += 2)
        grid_->setColumnStretch(c, 1);
}

QWidget* NewTestPanel::makeEntry(const InfoFieldSpec& spec)
{
    switch (spec.entryKind) {
    case EntryKind::DatePicker:
        date_ = new QDateEdit(frame_);
        date_->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        date_->setCalendarPopup(true);
        return date_;
    case EntryKind::TimePicker:
        time_ = new QTimeEdit(frame_);
        time_->setDisplayFormat(QStringLiteral("hh:mm:ss") + kTwoBlanks);
        return time_;
    case EntryKind::ListCombo:
    case EntryKind::PlainCombo: {
        auto* c = new QComboBox(frame_);
        c->setEditable(true);
        // Typed text is never added to the list; it stays only as the edit text.
        c->setInsertPolicy(QComboBox::NoInsert);
        if (spec.entryKind == EntryKind::PlainCombo)
            c->addItems(bladeConditionItems());
        // Each combo starts blank, including the blade-condition one that already holds items.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        return c;
    }
    case EntryKind::CheckBox:
        ignoreTip_ = new QCheckBox(QStringLiteral("Ignore Tip"), frame_);
        return ignoreTip_;
    case EntryKind::TextBox:
        memo_ = new QLineEdit(frame_);
        return memo_;
    case EntryKind::DisplayBox:
        score_ = new QLineEdit(frame_);
        score_->setReadOnly(true);
        return score_;
    }
    return nullptr;
}

// The pick lists' "add" link sits right of the combo in a row of the frame's
// layout: the combo stays a sibling of its label, which names it for screen
// readers.
QLayout* NewTestPanel::addLinkRow(const InfoFieldSpec& spec, QWidget* entry)
{
    // Only ListCombo fields get an add link; for the others placeField places the control itself.
    if (spec.entryKind != EntryKind::ListCombo)
        return nullptr;
    auto* link = makeLinkLabel(addLinkOf(spec.field), QStringLiteral("add"), QString(), frame_);
    addLinks_[idx(spec.field)] = link;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(entry, 1);
    row->addWidget(link);
    return row;
}

void NewTestPanel::placeField(QLabel* lbl, QWidget* w, QLayout* entryRow, bool wide)
{
    int& pair = placedPairs_;
    // A wide field always starts a new row. For example, with 4 pairs placed, 4 % 3 = 1, so pair
    // is advanced by 2 to 6, which is row 2, column 0.
    if (wide && pair % kPairsPerRow)
        pair += kPairsPerRow - pair % kPairsPerRow;
    const int row = pair / kPairsPerRow;
    // Pair p goes in row p/3, with its label at column (p%3)*2 and its control one column to the
    // right. Pair 5, for example, is row 1 with columns 4 and 5.
    const int col = (pair % kPairsPerRow) * 2;
    if (!lbl) {
        // A check box carries its own caption: it takes the label's place and
        // "Update Dropdown Lists" the control's.
        grid_->addWidget(w, row, col);
        // The check box's pair also creates the Update Dropdown Lists button, in its control cell.
        updateLists_ = new QPushButton(QStringLiteral("Update Dropdown Lists"), frame_);
        updateLists_->setObjectName(QStringLiteral("cb_updatelists"));
        grid_->addWidget(updateLists_, row, col + 1, Qt::AlignRight);
        ++pair;
        return;
    }
    grid_->addWidget(lbl, row, col);
    if (entryRow)
        grid_->addLayout(entryRow, row, col + 1, 1, wide ? 3 : 1);
    else
        grid_->addWidget(w, row, col + 1, 1, wide ? 3 : 1);
    pair += wide ? 2 : 1;
}

void NewTestPanel::buildButtons()
{
    auto make = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttonRow_->addWidget(b);
        return b;
    };
    // The buttons join buttonRow_ in creation order, ahead of the stretch added at the end.
    newTest_ = make("cb_newtest", QStringLiteral("Enable Info Boxes"));
    newTest_->setToolTip(QStringLiteral("Click to enable the test information boxes"));
    start_ = make("cb_Start", QStringLiteral("Start &Test "));
    stop_ = make("cb_stop", QStringLiteral("STO&P Test"));
    retract_ = make("cb_retractknife", QStringLiteral("R&etract Blade"));
    cancel_ = make("cb_canceltest", QStringLiteral("&Cancel Test"));
    save_ = make("cb_savedata", QStringLiteral("Sa&ve Test"));
    buttonRow_->addStretch(1);
}

// ---- controls ----

QWidget* NewTestPanel::entryControl(InfoField f) const { return entries_[idx(f)]; }

QLabel* NewTestPanel::label(InfoField f) const { return labels_[idx(f)]; }

ClickLabel* NewTestPanel::renameLabel(InfoField f) const
{
    // Fields with a labelKey were built as ClickLabel in buildFrame, which is what makes this
    // downcast hold. Other fields give null.
    return infoField(f).labelKey ? static_cast<ClickLabel*>(labels_[idx(f)]) : nullptr;
}

QComboBox* NewTestPanel::combo(InfoField f) const
{
    // qobject_cast gives null for an entry that is not a combo box.
    return qobject_cast<QComboBox*>(entries_[idx(f)]);
}

// ---- values ----

QString NewTestPanel::fieldText(InfoField f) const
{
    switch (infoField(f).entryKind) {
    case EntryKind::DatePicker: return date_->text();
    case EntryKind::TimePicker: return time_->text();
    case EntryKind::ListCombo:
    case EntryKind::PlainCombo: return combo(f)->currentText();
    // The check box reads as "Yes" or "No", and setFieldText checks only for an exact "Yes".
    case EntryKind::CheckBox: return ignoreTip_->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    case EntryKind::TextBox: return memo_->text();
    case EntryKind::DisplayBox: return score_->text();
    }
    return {};
}

void NewTestPanel::setFieldText(InfoField f, const QString& text)
{
    switch (infoField(f).entryKind) {
    case EntryKind::DatePicker: {
        // Text that storedDate cannot read leaves the shown date unchanged; the time below works
        // the same way.
        const QDate d = storedDate(text);
        if (d.isValid()) date_->setDate(d);
        break;
    }
    case EntryKind::TimePicker: {
        const QTime t = storedTime(text);
        if (t.isValid()) time_->setTime(t);
        break;
    }
    case EntryKind::ListCombo:
    case EntryKind::PlainCombo: setComboText(combo(f), text); break;
    // Any text other than exactly "Yes" unchecks the box.
    case EntryKind::CheckBox: ignoreTip_->setChecked(text == QLatin1String("Yes")); break;
    case EntryKind::TextBox: memo_->setText(text); break;
    case EntryKind::DisplayBox: score_->setText(text); break;
    }
}

QDate NewTestPanel::testDate() const { return date_->date(); }

QTime NewTestPanel::testTime() const { return time_->time(); }

void NewTestPanel::setTestDateTime(const QDateTime& when)
{
    date_->setDate(when.date());
    time_->setTime(when.time());
}

bool NewTestPanel::ignoreTip() const { return ignoreTip_->isChecked(); }

void NewTestPanel::setComboText(QComboBox* c, const QString& text)
{
    setPickListComboText(c, text);
}

// ---- operations ----

QString NewTestPanel::text(const char* name) const
{
    return services_.translator.text(QString::fromLatin1(name));
}

void NewTestPanel::enableInfoBoxes()
{
    enableTestInfoEntry();
    QString error;
    // An empty result with no error means there is no stored test, and then no message is shown.
    const std::optional<qint32> id = getMostRecentTestId(host_.store().database(), &error);
    if (id) {
        loadTestInfo(*id);
    } else if (!error.isEmpty()) {
        services_.prompter.msgBox(QStringLiteral("Error reading the most recent test.\r\n\r\n") + error,
                                  PromptButtons::Ok, PromptIcon::Exclamation);
    }
    // With no stored test the entries keep what they hold.
    score_->setText(QString());
    setTestDateTime(services_.clock.now());
}

void NewTestPanel::clearNewTestInfoBoxes()
{
    setTestDateTime(services_.clock.now());
    for (InfoField f : listComboFields())
        setComboText(combo(f), QString());
    ignoreTip_->setChecked(false);
    memo_->setText(QString());
    // Clearing sets the score to "0", whereas enableInfoBoxes leaves it empty.
    score_->setText(QStringLiteral("0"));
}

void NewTestPanel::setNewTestScreen()
{
    frame_->setTitle(text("LVar_fme_TestInfoCaption_NewTest"));
    start_->setVisible(true);
    retract_->setVisible(true);
    stop_->setVisible(true);
    newTest_->setVisible(true);
    cancel_->setVisible(true);
    newTest_->setText(text("LVar_cb_newtest"));
}

void NewTestPanel::setEntryEnabled(bool enabled)
{
    for (const auto& spec : infoFields()) {
        // Every field has an entry, but a label may be null, so only existing labels follow.
        entries_[idx(spec.field)]->setEnabled(enabled);
        if (QLabel* l = labels_[idx(spec.field)]) l->setEnabled(enabled);
    }
}

void NewTestPanel::enableTestInfoEntry(FrameTitle title)
{
    frame_->setEnabled(true);
    if (title == FrameTitle::NewTest)
        frame_->setTitle(text("LVar_fme_TestInfoCaption_NewTest"));
    setEntryEnabled(true);
    // The score box stays disabled because it only displays a value.
    score_->setEnabled(false);
    newTest_->setText(text("LVar_cb_newtest"));
}

void NewTestPanel::disableTestInfoEntry()
{
    frame_->setEnabled(false);
    frame_->setTitle(text("LVar_fme_TestInfoCaption_NewTest"));
    setEntryEnabled(false);
}

bool NewTestPanel::loadTestInfo(qint32 testId)
{
    QString error;
    const std::optional<StoredTestInfo> info = readStoredTestInfo(host_.store().database(), testId, &error);
    if (!info) {
        // A missing test with no error returns false without a message.
        if (!error.isEmpty())
            services_.prompter.msgBox(
                QStringLiteral("Error loading the information of test %1.\r\n\r\n").arg(testId) + error,
                PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    for (const auto& spec : infoFields()) {
        const QVariant& v = info->value(spec.field);
        if (spec.entryKind == EntryKind::DisplayBox)
            score_->setText(scoreText(v));
        else
            setFieldText(spec.field, v.toString());
    }
    return true;
}

void NewTestPanel::setInfoFieldTooltips(QWidget* filterArea)
{
    // Without a filter area, the controls are searched for in the whole window.
    QWidget* area = filterArea ? filterArea : window();
    auto find = [area](const QString& name) -> QWidget* {
        if (name.isEmpty()) return nullptr;
        // The area itself is tried first, then the first descendant with that object name.
        if (area->objectName() == name) return area;
        return area->findChild<QWidget*>(name);
    };
    auto caption = [&](const QString& labelName) -> std::optional<QString> {
        if (auto* l = qobject_cast<QLabel*>(find(labelName))) return l->text();
        return std::nullopt;
    };
    auto setTip = [&](const QString& name, const QString& tip) {
        if (QWidget* w = find(name)) w->setToolTip(tip);
    };
    auto entryTip = [this](InfoField f) { return entryControl(f)->toolTip(); };

    // Date, time, person, blade, condition: from their labels; the filters copy.
    for (InfoField f : {InfoField::Date, InfoField::Time, InfoField::Person, InfoField::Blade,
                        InfoField::BladeCondition}) {
        // For example, a Person label gives "  Enter the Person  ", and its filter control copies
        // that same tooltip from the entry.
        entryControl(f)->setToolTip(kTooltipPrefix + label(f)->text() + kTooltipSuffix);
        setTip(filterControlOf(f), entryTip(f));
    }
    // Memo.
    memo_->setToolTip(kTwoBlanks + label(InfoField::Memo)->text() + kTooltipSuffix);
    setTip(filterControlOf(InfoField::Memo), entryTip(InfoField::Memo));
    // Ignore tip: from its own caption.
    ignoreTip_->setToolTip(kTwoBlanks + ignoreTip_->text() + kTooltipSuffix);
    setTip(filterControlOf(InfoField::IgnoreTip), entryTip(InfoField::IgnoreTip));
    // Score, and its filter wraps the score box's tooltip once more.
    score_->setToolTip(kTwoBlanks + label(InfoField::Score)->text() + kTooltipSuffix);
    // The score filter wraps the score box's tooltip once more, so "  Score  " becomes "    Score
    // " on the filter.
    setTip(filterControlOf(InfoField::Score), kTwoBlanks + score_->toolTip() + kTooltipSuffix);
    // The filters that have no entry control.
    if (const auto c = caption(QStringLiteral("lbl_viewtesttype")))
        setTip(QStringLiteral("cbx_testtype_view"), kTwoBlanks + *c + kTooltipSuffix);
    if (const auto c = caption(QStringLiteral("lbl_testID_view")))
        setTip(QStringLiteral("tb_testID_view"), kTwoBlanks + *c + kTooltipSuffix);
    if (auto* box = qobject_cast<QCheckBox*>(find(QStringLiteral("chk_viewalltests"))))
        box->setToolTip(kTwoBlanks + box->text() + kTooltipSuffix);
    // The nine custom fields: entry and filter both from the field's label.
    for (InfoField f : listComboFields()) {
        // Fields with no label key are skipped here, since the loop above already set their
        // tooltips.
        if (labelKeyOf(f).isEmpty()) continue;   // person and blade are done above
        const QString tip = kTooltipPrefix + label(f)->text() + kTooltipSuffix;
        entryControl(f)->setToolTip(tip);
        setTip(filterControlOf(f), tip);
    }
}

void NewTestPanel::setRoughnessTaskText()
{
    setComboText(combo(InfoField::Custom6), QStringLiteral("roughness test"));
}

void NewTestPanel::setSharpnessTaskText()
{
    setComboText(combo(InfoField::Custom6), QStringLiteral("Sharpness Test"));
}

void NewTestPanel::applyCustomLabels()
{
    for (const auto& spec : infoFields())
        if (spec.labelKey)
            labels_[idx(spec.field)]->setText(host_.store().settings().getDefaultSetting(qtext(spec.labelKey)));
}

void NewTestPanel::bindPickLists()
{
    for (InfoField f : listComboFields())
        bindPickList(f, host_.store().pickLists().pickListModel(listTableOf(f)));
}

void NewTestPanel::bindPickList(InfoField f, QAbstractItemModel* model)
{
    // A missing combo, or a plain combo such as the blade-condition list, is left unbound.
    if (QComboBox* c = combo(f); c && infoField(f).entryKind == EntryKind::ListCombo)
        bindPickListCombo(c, model);
}

} // namespace talvo
