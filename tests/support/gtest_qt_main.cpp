#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // ctest runs every test in a process of its own, many at once. Tests that
    // change the program settings file (talvo-edg.conf, under the test-mode
    // config folder in the home folder) would change it under each other's
    // feet: each process gets a home folder of its own.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/talvo-test-home-XXXXXX"));
    if (home.isValid()) qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
