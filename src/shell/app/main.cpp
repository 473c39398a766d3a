/*
 * Creates the application, the real prompter and clock, and a Program built from the command line,
 * then runs the event loop until Program reports that it has finished.
 */
#include "common/clock.h"
#include "common/widget_prompter.h"
#include "shell/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvo-edg"));
    // Closing the last window does not quit; only Program::finished does.
    QApplication::setQuitOnLastWindowClosed(false);

    talvo::WidgetPrompter prompter;
    talvo::SystemClock clock;
    talvo::Program::Options options;
    options.prompter = &prompter;
    options.clock = &clock;
    options.commandLine = talvo::Program::commandLineFrom(QApplication::arguments());
    talvo::Program program(std::move(options));
    QObject::connect(&program, &talvo::Program::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    program.start();
    // A program that ended during start() exits with 0 and never enters the event loop.
    if (program.ended())
        return 0;
    return app.exec();
}
