// The shipped language files against the program: every message key the
// code uses and every control whose caption a language sets has its key with
// an English text; no key is there twice; every language applies without an
// error box and reaches its controls; the brief file has a line of six
// captions per language. With TALVO_DUMP_CAPTIONS set, the controls whose
// captions are translated are printed with their English captions.

#include "shell_fixture.h"

#include "results/chart_view_page.h"
#include "results/list_filters.h"
#include "shell/builtin_texts.h"
#include "shell/language_file.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/translated_texts.h"
#include "store/settings_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>

using namespace talvo;
using namespace talvo::testing;

namespace {

const QString kSourceDir = QStringLiteral(TALVO_SOURCE_DIR);
const QString kResources = kSourceDir + QStringLiteral("/src/shell/resources/");
const QStringList kLanguages = {QStringLiteral("EN-English"), QStringLiteral("FR-French"),
                                QStringLiteral("DE-German"),  QStringLiteral("ES-Espanol"),
                                QStringLiteral("PR-Portuguese"), QStringLiteral("IT-Italian")};

QStringList fileLines(const QString& name) { return decodeLanguageLines(fileBytes(kResources + name)); }

QString captionOf(const QObject* o)
{
    if (auto* a = qobject_cast<const QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<const QMenu*>(o)) return m->title();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o)) return g->title();
    return {};
}

bool inWindow(const QObject* o, const QWidget* window)
{
    for (const QObject* p = o; p; p = p->parent()) {
        if (p == window) return true;
        const auto* w = qobject_cast<const QWidget*>(p);
        if (w && w->isWindow() && w->windowType() != Qt::Popup) return false;
    }
    return false;
}

// Main-window controls whose captions the program sets itself: the site's
// custom labels, the status and test-mode lines, and the search labels and
// best-result options, which follow the entry labels. (Add here any control whose caption the program
// computes; every other captioned control needs its key in the file.)
QSet<QString> computedCaptions()
{
    QSet<QString> out = {QStringLiteral("lbl_1"), QStringLiteral("lbl_2"), QStringLiteral("lbl_3"),
                         QStringLiteral("lbl_4"), QStringLiteral("lbl_5"), QStringLiteral("lbl_6"),
                         QStringLiteral("lbl_7"), QStringLiteral("lbl_8"), QStringLiteral("lbl_referred"),
                         QStringLiteral("lbl_statusbar"), QStringLiteral("lbl_testmode"),
                         // the best-result options read like the entry labels
                         QStringLiteral("opt_psn_best"), QStringLiteral("opt_task_ideal"),
                         QStringLiteral("opt_dept_ideal"), QStringLiteral("opt_plant_best"),
                         // the live-force switch and the live readings write their own texts
                         QStringLiteral("cb_preloading"), QStringLiteral("lbl_force"),
                         QStringLiteral("lbl_position")};
    for (const ListFilterSpec& s : listFilters())
        out << QLatin1String(s.label);
    return out;
}

bool captionKeyName(const QString& name)
{
    const QStringList prefixes = {"cb_", "mnu", "lbl", "pop", "chk", "opt", "fme"};
    return prefixes.contains(name.left(3).toLower());
}

// The keys (as the file must spell them) of the controls whose captions a
// language sets, with their English captions as the program builds them.
QList<QPair<QString, QString>> translatedControls(MainWindow& main, QWidget& options, QWidget& about)
{
    QList<QPair<QString, QString>> out;
    QSet<QString> seen;
    const QSet<QString> computed = computedCaptions();
    for (QObject* o : main.findChildren<QObject*>()) {
        const QString name = o->objectName();
        if (name.isEmpty() || !captionKeyName(name) || computed.contains(name) || !inWindow(o, &main)) continue;
        const QString caption = captionOf(o);
        if (caption.isEmpty() || seen.contains(name.toLower())) continue;
        seen << name.toLower();
        out.append({name, caption});
    }
    // The settings window's and About window's controls are reached through
    // their lists, spelled as there.
    const auto listed = [&](QWidget& window, const QString& list) {
        for (const QString& key : list.split(QLatin1Char(','))) {
            if (seen.contains(key.toLower())) continue;
            QObject* found = nullptr;
            for (QObject* o : window.findChildren<QObject*>())
                if (o->objectName().compare(key, Qt::CaseInsensitive) == 0) found = o;
            if (!found) continue;
            seen << key.toLower();
            out.append({key, captionOf(found)});
        }
    };
    listed(options, Localisation::optionsList());
    listed(options, Localisation::optionsFrameList());
    listed(about, Localisation::aboutList());
    for (int i = 0; i < main.chartPage()->chartTabs()->count(); ++i)
        out.append({QStringLiteral("SSTab_chart_%1").arg(i), main.chartPage()->chartTabs()->tabText(i)});
    // The motion choices, once the window has them.
    if (auto* motion = main.findChild<QComboBox*>(QStringLiteral("cbx_motion_choices"))) {
        QStringList items;
        for (int i = 0; i < motion->count(); ++i)
            items << motion->itemText(i);
        out.append({QStringLiteral("Cbx_motion_choices"), items.join(QLatin1Char(','))});
    }
    return out;
}

// The LVar_/Lvar_ keys named in the program's sources. The list of every
// variable the language files may fill (some of which nothing reads) is not
// a use; the variables it names as read are checked on their own.
QSet<QString> messageKeysInSources()
{
    QSet<QString> keys;
    const QRegularExpression key(QStringLiteral("\"(L[Vv]ar_[A-Za-z0-9_]+)\""), QRegularExpression::CaseInsensitiveOption);
    QDirIterator it(kSourceDir + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("/shell/translated_texts.cpp")))
            continue;
        const QString text = QString::fromUtf8(fileBytes(path));
        for (auto m = key.globalMatch(text); m.hasNext();)
            keys << m.next().captured(1).toLower();
    }
    return keys;
}

} // namespace

class LanguageKeysTest : public QObject {
    Q_OBJECT

private:
    // The full file's keys (lower case) with their English texts.
    QHash<QString, QString> englishByKey()
    {
        QHash<QString, QString> out;
        const QList<LanguageEntry> table = buildLanguageTable(fullFileRows(fileLines(kFullLanguageFile), "EN"));
        for (qsizetype i = 1; i < table.size(); ++i)
            out.insert(table[i].controlName.toLower(), table[i].english);
        return out;
    }

private slots:
    void fullFileIsWellFormed()
    {
        const QStringList lines = fileLines(kFullLanguageFile);
        QCOMPARE(lines.size(), 2 + 6);
        const QByteArray bytes = fileBytes(kResources + kFullLanguageFile);
        // CR LF everywhere, no bare LF.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        QVERIFY(bytes.endsWith("\r\n"));
        const int fields = int(lines[0].split(QLatin1Char('\t')).size());
        for (const QString& line : lines)
            QCOMPARE(int(line.split(QLatin1Char('\t')).size()), fields);
        QStringList codes;
        for (int i = 2; i < lines.size(); ++i)
            codes << lines[i].left(2);
        QCOMPARE(codes, (QStringList{"EN", "FR", "DE", "IT", "PR", "ES"}));
        // One column per key; no key twice; every cell of every language filled.
        QSet<QString> seen;
        const QList<LanguageEntry> table = buildLanguageTable(fullFileRows(lines, "EN"));
        QCOMPARE(table.size(), fields);
        for (qsizetype i = 1; i < table.size(); ++i) {
            const QString key = table[i].controlName.toLower();
            QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("key twice: ") + table[i].controlName));
            seen << key;
        }
        for (int i = 2; i < lines.size(); ++i)
            for (const QString& cell : lines[i].split(QLatin1Char('\t')))
                QVERIFY2(!cell.isEmpty(), qPrintable(lines[i].left(2) + QStringLiteral(": an empty cell")));
        // Only Windows-1252 characters.
        QStringEncoder encode("windows-1252");
        for (const QString& line : lines) {
            const QByteArray back = encode(line);
            QVERIFY(!encode.hasError());
            QCOMPARE(QStringDecoder("windows-1252")(back), line);
        }
    }

    void everyMessageKeyOfTheCodeHasAnEnglishText()
    {
        const QHash<QString, QString> english = englishByKey();
        QStringList missing;
        for (const QString& key : messageKeysInSources())
            if (english.value(key).isEmpty()) missing << key;
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no English text for: ") + missing.join(", ")));
        // Every variable the program reads, and the built-in English is the file's English.
        for (const QString& name : TranslatedTexts::namesRead()) {
            QVERIFY2(!english.value(name.toLower()).isEmpty(), qPrintable(name));
            QCOMPARE(builtInEnglishText(name), english.value(name.toLower()));
        }
        for (const QString& name : builtInEnglishKeys())
            QVERIFY2(TranslatedTexts::isVariable(name), qPrintable(name));
    }

    void everyTranslatedControlHasItsKey()
    {
        StartedProgram started;
        Program& program = started.program();
        MainWindow* w = program.mainWindow();
        QWidget* options = w->secondaryWindow(QStringLiteral("frmOptions"));
        QWidget* about = w->secondaryWindow(QStringLiteral("frmAbout"));
        QVERIFY(options && about);
        const QList<QPair<QString, QString>> controls = translatedControls(*w, *options, *about);
        if (qEnvironmentVariableIsSet("TALVO_DUMP_CAPTIONS"))
            for (const auto& [key, caption] : controls)
                qInfo().noquote() << key + QLatin1Char('\t') + caption;
        const QHash<QString, QString> english = englishByKey();
        QStringList missing;
        for (const auto& [key, caption] : controls) {
            Q_UNUSED(caption);
            if (english.value(key.toLower()).isEmpty()) missing << key;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no key with an English text for: ") + missing.join(", ")));
        // The site's own labels are named by the site, never by the language.
        for (const char* own : {"lbl_1", "lbl_2", "lbl_3", "lbl_4", "lbl_5", "lbl_6", "lbl_7", "lbl_8", "lbl_referred"})
            QVERIFY2(!english.contains(QLatin1String(own)), own);
    }

    void everyLanguageAppliesWithoutAnErrorAndReachesItsControls_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& l : kLanguages)
            QTest::newRow(qPrintable(l)) << l;
    }
    void everyLanguageAppliesWithoutAnErrorAndReachesItsControls()
    {
        QFETCH(QString, language);
        StartedProgram started;
        started.onlyScriptedBoxes();
        Program& program = started.program();
        ScriptedPrompter& prompter = started.prompter;
        program.settings().language = language;
        program.parts().applyLanguage();
        QVERIFY2(prompter.clean(), qPrintable(prompter.texts().join('\n')));

        // Every key took the language's text (the English one where it has none).
        const QStringList lines = fileLines(kFullLanguageFile);
        const QList<LanguageEntry> table = buildLanguageTable(fullFileRows(lines, language.left(2)));
        QCOMPARE(program.localisation().languageTable().size(), table.size());
        MainWindow* w = program.mainWindow();
        QCOMPARE(w->menuAction(QStringLiteral("mnu_new_test"))->text(),
                 program.localisation().caption(QStringLiteral("mnu_new_test")));
        for (qsizetype i = 1; i < table.size(); ++i) {
            const LanguageEntry& e = table[i];
            if (e.controlName.startsWith(QLatin1String("lva"), Qt::CaseInsensitive))
                QCOMPARE(program.localisation().text(e.controlName), e.translation);
        }
    }

    void briefFileHasSixCaptionsPerLanguage()
    {
        const QStringList lines = fileLines(kBriefLanguageFile);
        const QByteArray bytes = fileBytes(kResources + kBriefLanguageFile);
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        QVERIFY(lines.size() >= 6);
        QSet<QString> codes;
        for (const QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 7);
            for (const QString& f : fields)
                QVERIFY(!f.isEmpty());
            QVERIFY2(!codes.contains(fields[0]), qPrintable(fields[0]));
            codes << fields[0];
        }
        for (const char* c : {"EN", "FR", "DE", "IT", "PR", "ES"})
            QVERIFY(codes.contains(QLatin1String(c)));
    }
};

QTEST_MAIN(LanguageKeysTest)
#include "language_keys_qtest.moc"
