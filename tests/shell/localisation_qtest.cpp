// Reading and applying language files: field splitting, line ends and code
// pages, the language row chosen by its code, English where a cell is empty,
// the routing of keys to the main, settings and About windows, tooltips, the
// motion choices and chart tabs, message variables, the brief file, and the
// faults: a missing or empty file, a key naming no control, bytes the code
// page lacks, a code without a line.

#include "scripted_prompter.h"

#include "shell/builtin_texts.h"
#include "shell/language_file.h"
#include "shell/localisation.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvo;

namespace {

// A window with named controls of the kinds the languages reach.
struct Window {
    // Parent of every control added; the constructor names it after its window ("frmMain",
    // "frmOptions" or "frmAbout"), and the fixture hands these three widgets to applyLanguage.
    QWidget widget;
    explicit Window(const QString& name) { widget.setObjectName(name); }
    template <class W>
    W* add(const QString& name, const QString& text = QStringLiteral("design"))
    {
        // Created with widget as parent, so Qt deletes it along with the window; the caller gets a
        // pointer it does not own.
        auto* w = new W(&widget);
        w->setObjectName(name);
        // if constexpr keeps the branches for other kinds from being compiled: QGroupBox takes its
        // caption as a title, and QComboBox and QTabWidget have no setText, so they keep only the
        // items or tabs the fixture gives them.
        if constexpr (std::is_same_v<W, QGroupBox>)
            w->setTitle(text);
        else if constexpr (!std::is_same_v<W, QComboBox> && !std::is_same_v<W, QTabWidget>)
            w->setText(text);
        return w;
    }
    QString text(const QString& name) const
    {
        QObject* o = widget.findChild<QObject*>(name);
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (auto* b = qobject_cast<QPushButton*>(o)) return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
        return QStringLiteral("<none>");
    }
};

// The lines of a language file: fields joined by TAB, each line ended by CR LF
// (the texts are bytes as the file holds them).
QByteArray rows(std::initializer_list<std::initializer_list<const char*>> lines)
{
    // For example rows({{"Key", "lbl_date"}, {"English", "Date"}}) gives
    // "Key\tlbl_date\r\nEnglish\tDate\r\n".
    QByteArray out;
    for (const auto& line : lines) {
        QByteArrayList fields;
        for (const char* field : line)
            fields << QByteArray(field);
        // A line of one empty field, such as {""}, becomes a bare "\r\n";
        // keyRowWithoutKeysIsReported depends on this.
        out += fields.join('\t') + "\r\n";
    }
    return out;
}

// Three windows with controls named as the language keys expect, a temporary folder that serves as
// the language files' folder, and a Localisation that reads from it and reports its faults through
// the scripted prompter.
class Fixture {
public:
    // Some names differ in letter case from the keys the tests use (cb_Start against cb_start,
    // lbl_defaultplant against Lbl_defaultplant), which lets keysReachTheirWindows show that
    // matching ignores case.
    Fixture()
    {
        main.add<QLabel>("lbl_date");
        main.add<QLabel>("lbl_time");
        main.add<QLabel>("lbl_personID");
        main.add<QLabel>("lbl_knifeID");
        main.add<QLabel>("lbl_knifecond");
        main.add<QLabel>("lbl_testmemo");
        main.add<QPushButton>("cb_Start");
        main.add<QGroupBox>("fme_testinfo");
        // Three entries, so a translation of four comma pieces shows the extra piece dropped with
        // the count still 3.
        auto* motion = main.add<QComboBox>("cbx_motion_choices");
        motion->addItems({"Up", "Down", "Stop"});
        auto* tabs = main.add<QTabWidget>("SSTab_chart");
        // Three tabs, so index 2, the tab the key SSTab_chart_2 aims at, exists.
        for (int i = 0; i < 3; ++i) tabs->addTab(new QWidget, QStringLiteral("tab"));
        options.add<QGroupBox>("fme_admin");
        options.add<QLabel>("lbl_SiteName");
        options.add<QLabel>("lbl_defaultplant");
        about.add<QLabel>("lbl_AboutDescription");
        about.add<QLabel>("lbl_sitenamelabel");
        about.add<QPushButton>("cmdSysInfo");
    }
    // The file is closed when f leaves scope, so the bytes are on disk before apply reads them;
    // they are written unchanged, with no text conversion.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The argument is a language setting such as "FR-French"; the tests show its leading code
    // choosing the file line with that code.
    void apply(const QString& language) { loc.applyLanguage(language, {&main.widget, &options.widget, &about.widget}); }
    // Every text the prompter was asked to show, in order; each fault the Localisation reports
    // adds one.
    QStringList errors() const { return prompter.texts(); }

    // Declared before loc because members are built in declaration order and loc takes the
    // prompter by reference and dir.path() when it is built.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    Localisation loc{prompter, dir.path()};
    Window main{QStringLiteral("frmMain")}, options{QStringLiteral("frmOptions")}, about{QStringLiteral("frmAbout")};
};

} // namespace

class LocalisationTest : public QObject {
    Q_OBJECT

private slots:
    // Trace: each call returns the text up to the next TAB and removes it and that TAB from row,
    // giving "a", then the empty field between the two TABs, then "b c", then the empty field
    // after the last TAB; once row is empty every further call returns an empty string.
    void getNextFieldTakesOneFieldAtATime()
    {
        QString row = QStringLiteral("a\t\tb c\t");
        QCOMPARE(getNextField(row), QStringLiteral("a"));
        QCOMPARE(getNextField(row), QString());
        QCOMPARE(getNextField(row), QStringLiteral("b c"));
        QCOMPARE(getNextField(row), QString());
        QVERIFY(row.isEmpty());
        QCOMPARE(getNextField(row), QString());
    }

    void linesEndInCrLfOrLfAndAreWindows1252()
    {
        // Line ends are mixed on purpose (CR LF, a bare LF, CR LF); the final CR LF yields no
        // fourth, empty line, and no CR is left on any line.
        const QByteArray bytes = "K\t\xe9t\xe9\r\nE\tx\n\x80\x81\xff\r\n";
        const QStringList lines = decodeLanguageLines(bytes);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("K\t\u00e9t\u00e9"));
        QCOMPARE(lines[1], QStringLiteral("E\tx"));
        // The euro sign, an unassigned byte (no crash, some character) and ÿ.
        QCOMPARE(lines[2].size(), 3);
        QCOMPARE(lines[2][0], QChar(0x20AC));
        QCOMPARE(lines[2][2], QChar(0xFF));
    }

    void tableTakesTheLanguageRowAndFallsBackToEnglish()
    {
        const QStringList lines = {"Key\tlbl_a\tlbl_b\tlbl_c", "English\tA\tB\tC", "DE\tDa\tDb\tDc", "FR\tFa\t\t"};
        // One entry per column of the Key line, the first column included, whose translation is
        // the chosen code itself; the cells come from the line whose first field is FR.
        QList<LanguageEntry> t = buildLanguageTable(fullFileRows(lines, "FR"));
        QCOMPARE(t.size(), 4);
        QCOMPARE(t[0].translation, QStringLiteral("FR"));
        QCOMPARE(t[1].translation, QStringLiteral("Fa"));
        QCOMPARE(t[2].translation, QStringLiteral("B"));   // empty cell
        QCOMPARE(t[3].translation, QStringLiteral("C"));   // missing column
        // No line for the code: English throughout.
        t = buildLanguageTable(fullFileRows({"Key\tlbl_a", "English\tA", "EN\tEa", "DE\tDa"}, "IT"));
        QCOMPARE(t[1].translation, QStringLiteral("A"));
        // An empty key ends the list; an empty English cell stays empty.
        t = buildLanguageTable(fullFileRows({"Key\tlbl_date\t\tlbl_time", "English\t\tx\ty"}, "EN"));
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[1].translation, QString());
    }

    // One full file carries keys for all three windows in several letter cases, a tooltip key, a
    // chart tab key, the motion combo key, and keys naming no control in the fixture (chtTitle,
    // xyz_unknown), which here cause no message.
    void keysReachTheirWindows()
    {
        Fixture f;
        // "Mont\xe9" "e rapide" is split into two literals because \xe9e would otherwise be read
        // as one hex escape; the compiler joins them.
        f.write(kFullLanguageFile,
                rows({{"Key", "lbl_date", "cb_start", "fme_testinfo", "fme_admin", "lbl_SiteName",
                       "Lbl_defaultplant", "lbl_AboutDescription", "Lbl_sitenamelabel", "cmdSysInfoToopTipText",
                       "SSTab_chart_2", "Cbx_motion_choices", "chtTitle", "xyz_unknown"},
                      {"English", "Date", "Start", "Info", "Admin", "Site", "Language", "About", "Site name",
                       "Tip", "Score", "\"Up\",\"Down\"", "t", "u"},
                      {"FR", "Date FR", "D\xe9marrer", "Info FR", "Admin FR", "Site FR", "Langue", "A propos",
                       "Nom du site", "Astuce", "Score FR", "Mont\xe9" "e rapide, \"Descente\", Arr\xeat, X", "t", "u"}}));
        f.apply(QStringLiteral("FR-French"));
        QVERIFY2(f.errors().isEmpty(), qPrintable(f.errors().join('\n')));
        QCOMPARE(f.main.text("lbl_date"), QStringLiteral("Date FR"));
        QCOMPARE(f.main.text("cb_Start"), QStringLiteral("D\u00e9marrer"));   // name in another letter case
        QCOMPARE(f.main.text("fme_testinfo"), QStringLiteral("Info FR"));
        QCOMPARE(f.options.text("fme_admin"), QStringLiteral("Admin FR"));
        QCOMPARE(f.options.text("lbl_SiteName"), QStringLiteral("Site FR"));
        QCOMPARE(f.options.text("lbl_defaultplant"), QStringLiteral("Langue"));
        QCOMPARE(f.about.text("lbl_AboutDescription"), QStringLiteral("A propos"));
        // The caption also lands in a variable of the same name, read back through variable().
        QCOMPARE(f.loc.variable(QStringLiteral("lbl_AboutDescription")), QStringLiteral("A propos"));
        QCOMPARE(f.about.text("lbl_sitenamelabel"), QStringLiteral("Nom du site"));
        // The key cmdSysInfoToopTipText, spelled as the file has it, sets the tooltip of
        // cmdSysInfo and leaves its caption alone.
        QCOMPARE(f.about.widget.findChild<QPushButton*>("cmdSysInfo")->toolTip(), QStringLiteral("Astuce"));
        // SSTab_chart_2 sets the text of the tab at index 2, the third tab.
        QCOMPARE(f.main.widget.findChild<QTabWidget*>("SSTab_chart")->tabText(2), QStringLiteral("Score FR"));
        auto* motion = f.main.widget.findChild<QComboBox*>("cbx_motion_choices");
        // Quotes and blanks go; pieces beyond the combo's entries are dropped.
        QCOMPARE(motion->itemText(0), QStringLiteral("Mont\u00e9erapide"));
        QCOMPARE(motion->itemText(1), QStringLiteral("Descente"));
        QCOMPARE(motion->itemText(2), QStringLiteral("Arr\u00eat"));
        QCOMPARE(motion->count(), 3);
        // caption() finds the key whatever its letter case.
        QCOMPARE(f.loc.caption(QStringLiteral("LBL_DATE")), QStringLiteral("Date FR"));
    }

    // Keys beginning with lvar_ in any letter case fill message variables instead of controls, and
    // a variable name the program does not know (LVAR_nothing_of_ours) costs no message.
    void messageKeysFillTheirVariablesOnly()
    {
        Fixture f;
        f.write(kFullLanguageFile,
                rows({{"Key", "lvar_cb_stop", "LVar_cb_savedata_UpdateTest", "LVAR_nothing_of_ours", "lvar_cb_stop"},
                      {"English", "Stop", "Save edit", "x", "Stop again"},
                      {"DE", "Halt", "Speichern", "y", ""}}));
        f.apply(QStringLiteral("DE-German"));
        QVERIFY(f.errors().isEmpty());
        // The later column of a key that occurs twice wins (its empty cell: English).
        QCOMPARE(f.loc.text(QStringLiteral("LVar_cb_stop")), QStringLiteral("Stop again"));
        QCOMPARE(f.loc.variable(QStringLiteral("LVar_cb_savedata_UpdateTest")), QStringLiteral("Speichern"));
        // variable() gives an empty string for a name the file does not carry; only text() falls
        // back.
        QCOMPARE(f.loc.variable(QStringLiteral("LVar_cb_canceltest")), QString());
        // A variable the file does not give keeps the program's English.
        QCOMPARE(f.loc.text(QStringLiteral("LVar_cb_canceltest")), builtInEnglishText(QStringLiteral("LVar_cb_canceltest")));
        QVERIFY(!f.loc.text(QStringLiteral("LVar_cb_canceltest")).isEmpty());
    }

    // Unlike Cbx_motion_choices in keysReachTheirWindows, this all lower-case key neither changes
    // the combo nor raises a message, though it matches the combo's name exactly.
    void lowerCaseMotionKeyIsIgnored()
    {
        Fixture f;
        f.write(kFullLanguageFile, rows({{"Key", "cbx_motion_choices"}, {"English", "A,B"}, {"EN", "A,B"}}));
        f.apply(QStringLiteral("EN-English"));
        QVERIFY(f.errors().isEmpty());
        QCOMPARE(f.main.widget.findChild<QComboBox*>("cbx_motion_choices")->itemText(0), QStringLiteral("Up"));
    }

    // With no IT line every key takes its English cell; lbl_nowhere and SSTab_chart_x each name no
    // control and cost one message apiece, and the keys after them are still applied.
    void aKeyNamingNoControlCostsOneMessage()
    {
        Fixture f;
        f.write(kFullLanguageFile, rows({{"Key", "lbl_time", "lbl_nowhere", "SSTab_chart_x", "lbl_date"},
                                         {"English", "T", "N", "X", "D"}}));
        f.apply(QStringLiteral("IT-Italian"));
        QCOMPARE(f.errors().size(), 2);
        // Each message is an information box with only an OK button, no title, and the fixed
        // heading before the fault.
        for (const PromptRequest& r : f.prompter.shown()) {
            QVERIFY(r.text.startsWith(QStringLiteral("Error applying language settings.\r\n\r\n")));
            QCOMPARE(r.icon, PromptIcon::Information);
            QCOMPARE(r.buttons, PromptButtons::Ok);
            QVERIFY(r.title.isEmpty());
        }
        QVERIFY(f.errors()[0].contains(QStringLiteral("lbl_nowhere")));
        QCOMPARE(f.main.text("lbl_time"), QStringLiteral("T"));
        QCOMPARE(f.main.text("lbl_date"), QStringLiteral("D"));
    }

    // No file is written: one message naming the full language file, and the controls keep their
    // design captions.
    void missingFileShowsOneMessageAndChangesNothing()
    {
        Fixture f;
        f.apply(QStringLiteral("FR-French"));
        QCOMPARE(f.errors().size(), 1);
        QVERIFY(f.errors()[0].contains(kFullLanguageFile));
        QCOMPARE(f.main.text("lbl_date"), QStringLiteral("design"));
    }

    // An empty file is removed from the folder without a message, and nothing is applied.
    void emptyFileIsDeleted()
    {
        Fixture f;
        f.write(kFullLanguageFile, {});
        f.apply(QStringLiteral("EN-English"));
        QVERIFY(f.errors().isEmpty());
        QVERIFY(!QFile::exists(f.dir.filePath(kFullLanguageFile)));
        QCOMPARE(f.main.text("lbl_date"), QStringLiteral("design"));
    }

    // rows() turns {""} into an empty first line, so the Key line has no key at all; this costs
    // exactly one message.
    void keyRowWithoutKeysIsReported()
    {
        Fixture f;
        f.write(kFullLanguageFile, rows({{""}, {"English"}}));
        f.apply(QStringLiteral("EN-English"));
        QCOMPARE(f.errors().size(), 1);
    }

    // LF-only line ends and byte 0x81, which Windows-1252 leaves unassigned; only the start of
    // that caption is checked because the character it becomes is not fixed.
    void lfOnlyAndOddBytesApply()
    {
        Fixture f;
        f.write(kFullLanguageFile, "Key\tlbl_date\tlbl_time\nEnglish\tDate\tTime\nES\tFecha \x81\tHora\n");
        f.apply(QStringLiteral("ES-Espanol"));
        QVERIFY(f.errors().isEmpty());
        QVERIFY(f.main.text("lbl_date").startsWith(QStringLiteral("Fecha ")));
        QCOMPARE(f.main.text("lbl_time"), QStringLiteral("Hora"));   // no CR left behind
    }

    // The brief file has no Key line: each line is a code and then the captions of the six labels;
    // Tid, Skick and Anteckning show the second, fifth and sixth going to lbl_time, lbl_knifecond
    // and lbl_testmemo, and the seventh field causes no message.
    void briefFileSetsTheSixLabels()
    {
        Fixture f;
        f.write(kBriefLanguageFile, rows({{"SW", "Datum", "Tid", "Person", "Blad", "Skick", "Anteckning", "extra"},
                                          {"NL", "Datum", "Tijd", "Persoon", "Mes", "Staat", "Opmerking"}}));
        f.apply(QStringLiteral("SW-Swedish"));
        QVERIFY(f.errors().isEmpty());
        QCOMPARE(f.main.text("lbl_time"), QStringLiteral("Tid"));
        QCOMPARE(f.main.text("lbl_knifecond"), QStringLiteral("Skick"));
        QCOMPARE(f.main.text("lbl_testmemo"), QStringLiteral("Anteckning"));
    }

    // With no PL line no label is set at all.
    void briefCodeWithoutALineChangesNothing()
    {
        Fixture f;
        f.write(kBriefLanguageFile, rows({{"SW", "Datum", "Tid", "Person", "Blad", "Skick", "Anteckning"},
                                          {"NL", "Datum", "Tijd", "Persoon", "Mes", "Staat", "Opmerking"}}));
        f.apply(QStringLiteral("PL-Polski"));
        QVERIFY(f.errors().isEmpty());
        QCOMPARE(f.main.text("lbl_time"), QStringLiteral("design"));   // not the last line's "Tijd"
    }

    // A line of only two captions still sets all six labels: those without a field become empty
    // instead of keeping "design".
    void briefLineWithMissingFieldsLeavesEmptyCaptions()
    {
        Fixture f;
        f.write(kBriefLanguageFile, rows({{"SW", "Datum", "Tid"}}));
        f.apply(QStringLiteral("SW-Swedish"));
        QVERIFY(f.errors().isEmpty());
        QCOMPARE(f.main.text("lbl_time"), QStringLiteral("Tid"));
        QCOMPARE(f.main.text("lbl_personID"), QString());
    }
};

// Creates the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(LocalisationTest)
#include "localisation_qtest.moc"
