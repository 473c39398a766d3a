/*
 * Applies a language file to three windows. applyLanguage picks the full or the brief file from
 * the two-letter code, and readLines loads and decodes it. applyFull or applyBrief then turns the
 * lines into keys with texts. Each key is routed by its first three letters to a caption, a
 * tooltip, a tab caption, combo items or a translated-text variable, and applyCaptionKey picks the
 * window from the fixed routing lists. Controls are found by object name through a Windows lookup
 * that is built afresh for each applyLanguage call and filled for a window on first use. Each
 * failure shows a message through fail, and the remaining keys are still applied.
 */
#include "shell/localisation.h"

#include "common/numeric.h"
#include "common/prompts.h"
#include "shell/builtin_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

#include <optional>

namespace talvo {

namespace {

// Tooltip keys are recognised by this suffix, compared case-sensitively; the control name is what
// precedes it.
const QString kToolTipSuffix = QStringLiteral("ToopTipText");
// Only this exact key among the "cbx" keys is applied, compared case-sensitively.
const QString kMotionChoicesKey = QStringLiteral("Cbx_motion_choices");
// Keys that set a control's caption, by their first three letters (lower case).
constexpr const char* kCaptionPrefixes[] = {"cb_", "mnu", "lbl", "pop", "chk", "opt"};

// True when o sits in window (a menu's popup counts as its owner's).
bool belongsTo(const QObject* o, const QWidget* window)
{
    // Walks from o up its parent chain. Reaching window means o belongs. Meeting another top-level
    // window first means o is that window's, except that popups are passed through to their
    // owners.
    for (const QObject* p = o; p; p = p->parent()) {
        if (p == window)
            return true;
        const auto* w = qobject_cast<const QWidget*>(p);
        if (w && w->isWindow() && w->windowType() != Qt::Popup)
            return false;
    }
    // Also reached when the chain ends without meeting window.
    return false;
}

// Sets the visible text of the object types that have one; any other type, such as a combo box or
// a plain widget, gives false so that the caller can report it.
bool setCaption(QObject* o, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(text);
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(text);
    } else {
        return false;
    }
    return true;
}

// Actions and every widget take a tooltip; other objects give false.
bool setToolTip(QObject* o, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(text);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setToolTip(text);
        return true;
    }
    return false;
}

const QString kAboutList =
    QStringLiteral("lblDisclaimer,lbl_AboutDescription,Lbl_companynamelabel,Lbl_sitenamelabel");
const QString kOptionsList = QStringLiteral(
    "chk_lockCustomFields,chk_enable_multitest,chk_weartest_mode,lbl_DisplayUnits,lbl_mediaIncrementAdjust,"
    "lbl_cycles_multitest,lbl_automediamodelonly,lbl_griptestduration,chk_griptester,chk_roughnesstester,"
    "chk_AcceptRejectMode,chk_AutoSave,chk_chartlegend,Lbl_ScoreType,Lbl_customlegend,Lbl_defaultchart,"
    "Lbl_databaseLocation,cb_findCommPort,chk_ChartZeroLeft,lbl_commportnum,Lbl_defaultplant,lbl_boardnum,"
    "Lbl_defaultdevice,lbl_samplefreq,lbl_loadcelloffset,lbl_loadcell_gain,cb_findCommPort,lbl_CompanyName,"
    "lbl_SiteName,lbl_DashboardUsername,lbl_DashboardPassword,fme_testsettings,fme_displaysettings,fme_admin,"
    "lbl_forgotPassword,lbl_changePassword,cb_DatabasePath,cb_UpdateFirmware,lbl_DisplayUnits,"
    "chk_show_overall_score,chk_auto_upload_data,chk_show_minmax_score,chk_EnableEditLists,"
    "lbl_AcceptabilityLimit");
const QString kOptionsFrameList = QStringLiteral("fme_testsettings,fme_displaysettings,fme_devicesettings,fme_admin");

} // namespace

QString acceptabilityLimitLabel(const Translator& texts, float limit)
{
    // The caption comes through the translator's text(); formatFixed gives two decimals, so 8.5
    // becomes "8.50".
    return texts.text(QStringLiteral("Lvar_acceptlimit_high_label")) + QStringLiteral(" = ")
         + QString::fromStdString(formatFixed(limit, 2)) + QStringLiteral("kg.");
}

// The controls of the three windows by name (letter case ignored), looked up
// when first asked for.
struct Localisation::Windows {
    struct Window {
        QWidget* widget = nullptr;
        QString name;
        // Empty until find first needs this window; then holds each named child under its
        // lower-case name.
        std::optional<QHash<QString, QObject*>> byName;
    };
    Window main, options, about;

    // A null window pointer is kept, and find then answers nullptr for every name on it, which
    // callers report as a missing control.
    explicit Windows(const LanguageTargets& t)
        : main{t.mainWindow, QStringLiteral("frmMain"), {}},
          options{t.optionsWindow, QStringLiteral("frmOptions"), {}},
          about{t.aboutWindow, QStringLiteral("frmAbout"), {}}
    {
    }

    static QObject* find(Window& w, const QString& name)
    {
        if (!w.widget)
            return nullptr;
        // Built once per Window. A Windows lives only for one applyLanguage call, so controls
        // added later are seen on the next call.
        if (!w.byName) {
            QHash<QString, QObject*> names;
            for (QObject* o : w.widget->findChildren<QObject*>()) {
                const QString n = o->objectName();
                // When two children share a name up to letter case, the first one found keeps it.
                // Children inside another top-level window are left out by belongsTo.
                if (!n.isEmpty() && !names.contains(n.toLower()) && belongsTo(o, w.widget))
                    names.insert(n.toLower(), o);
            }
            w.byName = std::move(names);
        }
        return w.byName->value(name.toLower());
    }
};

Localisation::Localisation(Prompter& prompter, QString programFolder)
    : prompter_(prompter), folder_(std::move(programFolder))
{
}

const QString& Localisation::aboutList() { return kAboutList; }
const QString& Localisation::optionsList() { return kOptionsList; }
const QString& Localisation::optionsFrameList() { return kOptionsFrameList; }

QString Localisation::filePath(const QString& name) const { return QDir(folder_).filePath(name); }

QString Localisation::text(const QString& name) const
{
    // An empty variable counts as not given, so the built-in English text is returned instead.
    const QString v = texts_.value(name);
    return v.isEmpty() ? builtInEnglishText(name) : v;
}

// Captions are stored under lower-case names, so "LBL_X" and "lbl_x" give the same caption.
QString Localisation::caption(const QString& control) const { return captions_.value(control.toLower()); }

void Localisation::fail(const QString& description)
{
    // Shown as information with only an OK button. Callers then return or go on, so one bad key
    // does not stop the others.
    prompter_.msgBox(QStringLiteral("Error applying language settings.\r\n\r\n") + description, PromptButtons::Ok,
                     PromptIcon::Information);
}

std::optional<QStringList> Localisation::readLines(const QString& path)
{
    QFile file(path);
    // Each failing branch reports once and returns nullopt, and applyLanguage then changes
    // nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("The language file %1 could not be opened: %2").arg(QDir::toNativeSeparators(path),
                                                                                file.errorString()));
        return std::nullopt;
    }
    if (file.size() == 0) {
        // An empty language file is of no use: it goes.
        file.close();
        // The file is closed before it is removed. Whether or not the removal works, nothing is
        // applied.
        if (!file.remove())
            fail(QStringLiteral("The empty language file %1 could not be deleted: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // The device's error state after readAll decides whether the bytes are complete.
    if (file.error() != QFileDevice::NoError) {
        fail(QStringLiteral("The language file %1 could not be read: %2").arg(QDir::toNativeSeparators(path),
                                                                             file.errorString()));
        return std::nullopt;
    }
    return decodeLanguageLines(bytes);
}

void Localisation::applyLanguage(const QString& languageText, const LanguageTargets& targets)
{
    // "FR-French" gives "FR"; a text shorter than two characters is taken whole.
    const QString code = languageText.left(2);
    const bool full = usesFullLanguageFile(code);
    const std::optional<QStringList> lines = readLines(filePath(full ? kFullLanguageFile : kBriefLanguageFile));
    if (!lines)
        return;
    // Built here so that each apply sees the windows' current children.
    Windows windows(targets);
    if (full)
        applyFull(*lines, code, windows);
    else
        applyBrief(*lines, code, windows);
}

void Localisation::applyFull(const QStringList& lines, const QString& code, Windows& windows)
{
    // table_ is replaced even when the check below fails, so languageTable() shows the last file
    // read.
    table_ = buildLanguageTable(fullFileRows(lines, code));
    // Below 2 entries only entry 0, the row labels, exists: the key row named no control, and no
    // control is changed.
    if (table_.size() < 2) {
        fail(QStringLiteral("The first line of %1 names no control.").arg(kFullLanguageFile));
        return;
    }
    // Only the full file clears the captions of an earlier language; the brief path adds to the
    // ones already there.
    captions_.clear();
    // Entry 0 holds the row labels and is skipped.
    for (qsizetype i = 1; i < table_.size(); ++i)
        applyEntry(table_[i], windows);
}

void Localisation::applyBrief(const QStringList& lines, const QString& code, Windows& windows)
{
    // A code without a line of its own changes nothing.
    const std::optional<QStringList> captions = briefFileCaptions(lines, code);
    if (!captions)
        return;
    const QStringList labels = briefFileLabels();
    // value(i) gives an empty text for a field the line lacks, so a short line blanks the
    // remaining labels rather than failing.
    for (qsizetype i = 0; i < labels.size(); ++i)
        applyCaptionKey(labels[i], captions->value(i), windows);
}

void Localisation::applyEntry(const LanguageEntry& entry, Windows& windows)
{
    const QString& key = entry.controlName;
    const QString& text = entry.translation;
    // Tooltip keys reach only the About window, whatever the control's name.
    if (key.endsWith(kToolTipSuffix)) {
        const QString control = key.chopped(kToolTipSuffix.size());
        QObject* o = Windows::find(windows.about, control);
        if (!o || !setToolTip(o, text))
            fail(QStringLiteral("Control '%1' not found on %2.").arg(control, windows.about.name));
        return;
    }
    // Prefixes are compared in lower case, so "Lbl", "LBL" and "lbl" route alike; the rest of the
    // key keeps its case.
    const QString prefix = key.left(3).toLower();
    if (prefix == QLatin1String("lva")) {
        // The variable keeps the key's own letter case and is read back by text() and variable().
        texts_.set(key, text);   // keys that name no variable are ignored
        return;
    }
    // The caption prefixes are tried before the "cbx", "sst" and "fme" cases.
    for (const char* p : kCaptionPrefixes) {
        if (prefix == QLatin1String(p)) {
            applyCaptionKey(key, text, windows);
            return;
        }
    }
    if (prefix == QLatin1String("cbx")) {
        if (key == kMotionChoicesKey)
            applyMotionChoices(text, windows);
    } else if (prefix == QLatin1String("sst")) {
        applyTabCaption(key, text, windows);
    } else if (prefix == QLatin1String("fme")) {
        // Frame keys take the caption path; applyCaptionKey sends the listed ones to the settings
        // window.
        applyCaptionKey(key, text, windows);
    }
    // Chart keys ("cht") and any other key are not applied.
}

void Localisation::applyCaptionKey(const QString& key, const QString& text, Windows& windows)
{
    // Keys in no list go to the main window.
    Windows::Window* target = &windows.main;
    if (key.startsWith(QLatin1String("fme"), Qt::CaseInsensitive)) {
        // Membership is a case-sensitive search for the key within the comma-joined list text.
        if (kOptionsFrameList.contains(key))
            target = &windows.options;
    } else if (kAboutList.contains(key)) {
        target = &windows.about;
        // These two About texts are also kept as variables, so text() returns them too. They are
        // stored before the control lookup, so they are kept even when the label is missing.
        if (key == QLatin1String("lbl_AboutDescription") || key == QLatin1String("lblDisclaimer"))
            texts_.set(key, text);
    } else if (kOptionsList.contains(key)) {
        target = &windows.options;
    }
    QObject* o = Windows::find(*target, key);
    if (!o) {
        fail(QStringLiteral("Control '%1' not found on %2.").arg(key, target->name));
        return;
    }
    if (!setCaption(o, text)) {
        fail(QStringLiteral("Control '%1' on %2 has no caption.").arg(key, target->name));
        return;
    }
    // Recorded only when the caption was set, under the lower-case name that caption() looks up.
    captions_.insert(key.toLower(), text);
}

void Localisation::applyMotionChoices(const QString& text, Windows& windows)
{
    // find ignores letter case, so this lower-case name also reaches a combo named
    // "Cbx_motion_choices".
    auto* combo = qobject_cast<QComboBox*>(Windows::find(windows.main, QStringLiteral("cbx_motion_choices")));
    if (!combo) {
        fail(QStringLiteral("Control 'cbx_motion_choices' not found on %1.").arg(windows.main.name));
        return;
    }
    QString cleaned = text;
    // Quotes and every space are removed before splitting, so a text of Up, "Down", Side yields
    // Up, Down and Side; a space inside an item is removed too.
    cleaned.remove(QLatin1Char('"')).remove(QLatin1Char(' '));
    const QStringList pieces = cleaned.split(QLatin1Char(','));
    // Pieces beyond the combo's entries have no entry to replace.
    for (int n = 0; n < pieces.size() && n < combo->count(); ++n)
        combo->setItemText(n, pieces[n]);
}

void Localisation::applyTabCaption(const QString& key, const QString& text, Windows& windows)
{
    // The first 11 characters name the tab widget and the 13th names the tab, so "SSTab_chart_2…"
    // gives widget "SSTab_chart" and tab 2; the 12th character is skipped.
    const QString name = key.left(11);
    auto* tabs = qobject_cast<QTabWidget*>(Windows::find(windows.main, name));
    if (!tabs) {
        fail(QStringLiteral("Control '%1' not found on %2.").arg(name, windows.main.name));
        return;
    }
    bool isNumber = false;
    const int index = key.mid(12, 1).toInt(&isNumber);
    // Only one digit is read, so tabs 0 to 9 can be reached; a non-digit, or a tab past the last,
    // fails.
    if (!isNumber || index >= tabs->count()) {
        fail(QStringLiteral("'%1' names no tab of %2.").arg(key, name));
        return;
    }
    tabs->setTabText(index, text);
}

} // namespace talvo
