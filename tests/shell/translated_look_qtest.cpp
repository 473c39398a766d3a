// The main window and the settings window in each shipped language: the run
// buttons carry the captions the language gives them, and every caption a
// language sets fits its control (nothing is cut off). With
// TALVO_SCREENSHOT_DIR set, the windows are saved there as PNG files.

#include "shell_fixture.h"

#include "shell/main_window.h"
#include "shell/program.h"
#include "store/settings_model.h"
#include "testinfo/new_test_page.h"
#include "testinfo/new_test_panel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace talvo;
using namespace talvo::testing;

namespace {

// Removes every '&' mnemonic marker, so widths are measured on the text as drawn.
QString plain(QString text) { return text.remove(QLatin1Char('&')); }

// The controls whose caption does not fit them, as "name: caption".
QStringList clippedCaptions(QWidget& window)
{
    QStringList out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Skips controls hidden within this window and controls that belong to another top-level
        // window.
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // A word-wrapped label breaks lines instead of cutting text, and an empty one has
            // nothing to cut.
            if (l->wordWrap() || l->text().isEmpty())
                continue;
            text = l->text();
            // Content width less the margin on both sides, less a positive indent. Qt's default
            // indent of -1 is not subtracted. Example: contents 100, margin 2, indent -1 gives 100
            // - 4 - 0 = 96.
            room = l->contentsRect().width() - 2 * l->margin() - (l->indent() > 0 ? l->indent() : 0);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            text = plain(b->text());
            // A push button's frame takes a few pixels each side; a check box's
            // or option's indicator sits left of the text.
            room = b->width() - 8;
            // For check boxes and options, the room is the width less what the size hint spends
            // beyond the text. Example: width 120, hint 90, text 70 gives room 100, so the text
            // fits.
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                room = b->width() - b->sizeHint().width() + b->fontMetrics().horizontalAdvance(text);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            text = plain(g->title());
            // Sixteen pixels are set aside for the group box frame around the title.
            room = g->width() - 16;
        } else {
            continue;
        }
        // A label's reported text keeps its '&' markers, but its width is measured without them.
        if (w->fontMetrics().horizontalAdvance(plain(text)) > room)
            out << w->objectName() + QStringLiteral(": ") + text;
    }
    // Tabs are not QAbstractButton widgets, so each tab's rectangle is checked against its own
    // text width here.
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(&window))
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabRect(i).width() < bar->fontMetrics().horizontalAdvance(plain(bar->tabText(i))))
                out << QStringLiteral("tab %1: ").arg(i) + bar->tabText(i);
    }
    return out;
}

// Writes only when the environment variable is set. A failed QVERIFY returns from this helper
// only, so the caller goes on to its clipping check.
void save(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(w.grab().save(QDir(dir).filePath(name)));
}

} // namespace

class TranslatedLookTest : public QObject {
    Q_OBJECT

private slots:
    // Each run button by its own name: the language's caption for it, and no other's.
    void runButtonsTakeTheirCaptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("captions");   // Start, Stop, Save, Cancel, Retract, PreLoad
        // The captions keep their '&' markers and trailing spaces, because the button texts are
        // compared whole.
        QTest::newRow("FR") << QStringLiteral("FR-French")
                            << QStringList{u"&Démarrer l'essai "_qs, u"&ARRÊTER l'essai"_qs, u"Enre&gistrer l'essai"_qs,
                                           u"A&nnuler l'essai"_qs, u"Re&lever la lame"_qs, u"Précharge"_qs};
        QTest::newRow("DE") << QStringLiteral("DE-German")
                            << QStringList{u"&Test starten "_qs, u"STO&PP"_qs, u"Test spe&ichern"_qs,
                                           u"Test &verwerfen"_qs, u"Klinge &zurückziehen"_qs, u"Vorlast"_qs};
    }
    void runButtonsTakeTheirCaptions()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, captions);
        StartedProgram started;
        Program& program = started.program();
        program.settings().language = language;
        // The language is applied after start-up, so the widgets that already exist are
        // re-captioned.
        program.parts().applyLanguage();
        MainWindow* w = program.mainWindow();
        NewTestPanel* p = w->newTestPanel();
        const QList<QPushButton*> buttons{p->startButton(),  p->stopButton(),    p->saveButton(),
                                          p->cancelButton(), p->retractButton(), w->newTestPage()->preloadButton()};
        QStringList shown;
        for (QPushButton* b : buttons)
            shown << b->text();
        QCOMPARE(shown, captions);
    }

    void captionsFit_data()
    {
        QTest::addColumn<QString>("language");
        // Each shipped language gets a row named by its setting value.
        for (const char* l : {"EN-English", "FR-French", "DE-German", "ES-Espanol", "PR-Portuguese", "IT-Italian"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void captionsFit()
    {
        QFETCH(QString, language);
        StartedProgram started;
        Program& program = started.program();
        program.settings().language = language;
        program.parts().applyLanguage();
        MainWindow* w = program.mainWindow();
        // A fixed window size, so every language is judged at the same size.
        w->resize(1280, 860);
        // The first two letters, lowercased, make the file-name code; for example "FR-French"
        // gives "fr".
        const QString code = language.left(2).toLower();
        for (int tab : {0, 1, 2, 3, 4, 5}) {
            w->testerTabs()->setCurrentIndex(tab);
            // Lets the layout settle after the tab change before sizes are read.
            QCoreApplication::processEvents();
            save(*w, QStringLiteral("main-%1-tab%2.png").arg(code).arg(tab));
            const QStringList clipped = clippedCaptions(*w);
            QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("tab %1: ").arg(tab) + clipped.join(QStringLiteral(" | "))));
        }
        // The settings window is shown before it is checked, because clippedCaptions skips hidden
        // controls.
        QWidget* options = w->secondaryWindow(QStringLiteral("frmOptions"));
        QVERIFY(options);
        options->show();
        QCoreApplication::processEvents();
        save(*options, QStringLiteral("settings-%1.png").arg(code));
        const QStringList clipped = clippedCaptions(*options);
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("settings: ") + clipped.join(QStringLiteral(" | "))));
        // The about window is only saved, not checked for clipping.
        QWidget* about = w->secondaryWindow(QStringLiteral("frmAbout"));
        QVERIFY(about);
        about->show();
        QCoreApplication::processEvents();
        save(*about, QStringLiteral("about-%1.png").arg(code));
    }
};

QTEST_MAIN(TranslatedLookTest)
#include "translated_look_qtest.moc"
