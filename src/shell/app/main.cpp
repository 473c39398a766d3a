#include "shell/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvo-edg"));
    QApplication::setQuitOnLastWindowClosed(false);

    talvo::Program::Options options;
    options.commandLine = talvo::Program::commandLineFrom(QApplication::arguments());
    talvo::Program program(std::move(options));
    QObject::connect(&program, &talvo::Program::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    program.start();
    if (program.ended())
        return 0;
    return app.exec();
}
