// The settings window stays wholly on a 1024 × 768 screen whatever language
// its captions are in, also after switching back and forth and after a start
// in another language. The test runs on an offscreen screen of that size.

#include "shell_fixture.h"

#include "settings/settings_window.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "store/settings_model.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>

using namespace talvo;
using namespace talvo::testing;

namespace {

const char* const kLanguages[] = {"EN-English", "FR-French", "DE-German", "ES-Espanol", "PR-Portuguese", "IT-Italian"};

QString placement(const QWidget& w, const QRect& room)
{
    const QRect f = w.frameGeometry();
    return QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(room.width()).arg(room.height());
}

} // namespace

class SettingsOnScreenTest : public QObject {
    Q_OBJECT

private slots:
    void staysOnScreenThroughEveryLanguage()
    {
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(room.size(), QSize(1024, 768));
        StartedProgram started;
        MainWindow* w = started.program().mainWindow();
        auto* options = qobject_cast<SettingsWindow*>(w->secondaryWindow(QStringLiteral("frmOptions")));
        QVERIFY(options);
        options->show();
        QCoreApplication::processEvents();
        auto* language = options->findChild<QComboBox*>(QStringLiteral("cbx_language"));
        // Each language chosen in turn, then each again after the longest one.
        int widest = 0;
        for (int round = 0; round < 2; ++round) {
            for (const char* l : kLanguages) {
                language->setCurrentIndex(language->findText(QLatin1String(l)));
                QCoreApplication::processEvents();
                widest = std::max(widest, options->width());
                QCOMPARE(started.program().settings().language, QLatin1String(l));
                QVERIFY2(room.contains(options->frameGeometry()),
                         qPrintable(QLatin1String(l) + QStringLiteral(": ") + placement(*options, room)));
            }
        }
        // Back in English the window shrinks again.
        language->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QVERIFY2(options->width() < widest, qPrintable(placement(*options, room)));
    }

    void startsOnScreenInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* l : kLanguages) QTest::newRow(l) << QString::fromLatin1(l);
    }
    void startsOnScreenInEachLanguage()
    {
        QFETCH(QString, language);
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        StartedProgram started;
        started.program().settings().language = language;
        started.program().parts().applyLanguage();
        QWidget* options = started.program().mainWindow()->secondaryWindow(QStringLiteral("frmOptions"));
        options->show();
        QCoreApplication::processEvents();
        QVERIFY2(room.contains(options->frameGeometry()), qPrintable(placement(*options, room)));
        // With TALVO_SCREENSHOT_DIR set the whole screen is saved there, for looking at it by eye.
        const QString dir = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(dir).filePath(QStringLiteral("screen-settings-%1.png").arg(language.left(2).toLower()))));
        }
    }
};

// The offscreen platform with one screen of 1024 × 768.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(R"({"screens": [{"name": "plant", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 2;
    f.close();
    // Under a real display (QT_QPA_PLATFORM=xcb, for looking at it) its own screen is used.
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    SettingsOnScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_on_screen_qtest.moc"
