// Every entry of the main window can be named by a screen reader: its caption
// is tied to it (a buddy label beside it) or it carries a name of its own.
#include "shell_fixture.h"
#include "shell/main_window.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

using namespace talvo;
using talvo::testing::StartedProgram;

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void everyEntryOfTheMainWindowHasAName()
    {
        StartedProgram started;
        QStringList unnamed;
        for (QWidget* w : started.window()->findChildren<QWidget*>()) {
            const bool entry = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                               qobject_cast<QTextEdit*>(w);
            // The text box inside a combo or a date box is part of that entry.
            const bool part = qobject_cast<QComboBox*>(w->parentWidget()) ||
                              qobject_cast<QAbstractSpinBox*>(w->parentWidget());
            if (!entry || part)
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            const bool labelled = a && !a->relations(QAccessible::Label).isEmpty();
            if (!labelled && (!a || a->text(QAccessible::Name).trimmed().isEmpty()))
                unnamed << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "screen_reader_qtest.moc"
