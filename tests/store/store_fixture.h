#pragma once
// A fixture for store tests: a temporary working folder (the path file and the
// default database live there), a scripted prompter, a fake clock, fresh hooks
// and settings, and a helper to make real database files.

#include "recording_feedback.h"
#include "fake_clock.h"
#include "store/database.h"
#include "store/path_file.h"
#include "store/schema.h"
#include "store/settings_store.h"
#include "store/store_hooks.h"
#include "common/clock.h"
#include "common/feedback.h"
#include "scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace talvo::test {

// Sets or clears the immutable flag (works for root, who ignores permissions).
inline bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

struct HookLog {
    int quit = 0, exitNow = 0, browse = 0, configurePorts = 0, splashShow = 0, splashHide = 0, gripTicked = 0,
        testListUpdated = 0;
    QList<QPair<QString, int>> splashSteps;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(tmp_.isValid());
        savedCwd_ = QDir::currentPath();
        QDir::setCurrent(tmp_.path());
        releaseDBaseConnection();
        setDBasePath(QString());
        DBaseChecked() = false;
        model_ = SettingsModel();
        installSettingsModel(&model_);
        installFeedback(&feedback_);
        auto& h = storeHooks();
        h = StoreHooks();
        h.requestQuit = [this] { ++hooks_.quit; };
        h.requestImmediateExit = [this] { ++hooks_.exitNow; };
        h.browseDatabasePath = [this] { ++hooks_.browse; };
        h.configurePorts = [this] { ++hooks_.configurePorts; };
        h.splashShow = [this] { ++hooks_.splashShow; };
        h.splashHide = [this] { ++hooks_.splashHide; };
        h.splashProgress = [this](const QString& n, int s) { hooks_.splashSteps.append({n, s}); };
        h.tickGripTester = [this] { ++hooks_.gripTicked; };
        h.updateTestList = [this] { ++hooks_.testListUpdated; };
    }

    void TearDown() override
    {
        releaseDBaseConnection();
        for (const QString& p : immutable_) setImmutable(p, false);
        for (const QString& p : chmodded_) QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        storeHooks() = StoreHooks();
        installSettingsModel(nullptr);
        installFeedback(nullptr);
        setDBasePath(QString());
        DBaseChecked() = false;
        QDir::setCurrent(savedCwd_);
    }

    QString path(const QString& name) const { return tmp_.filePath(name); }

    // A database with the current schema, in use as DBasePath.
    QString makeCurrentDatabase(const QString& name = QStringLiteral("current.tlv"))
    {
        const QString p = path(name);
        QString error;
        EXPECT_TRUE(createDatabase(p, &error)) << error.toStdString();
        setDBasePath(p);
        return p;
    }

    // An old-version database (the base schema only), in use as DBasePath.
    QString makeBaseDatabase(const QString& name = QStringLiteral("old.tlv"))
    {
        const QString p = path(name);
        QString error;
        EXPECT_TRUE(createBaseDatabase(p, &error)) << error.toStdString();
        setDBasePath(p);
        return p;
    }

    // Runs SQL on the database in use; fails the test on error.
    void sql(const QString& statement, const QVariantList& values = {})
    {
        ASSERT_TRUE(OpenDBaseConnection());
        QString error;
        ASSERT_TRUE(execBound(statement, values, &error)) << statement.toStdString() << ": " << error.toStdString();
    }

    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& statement, const QVariantList& values = {})
    {
        EXPECT_TRUE(OpenDBaseConnection());
        QSqlQuery q = selectBound(statement, values);
        if (!q.isActive() || !q.next()) return {};
        return q.value(0);
    }

    QStringList column(const QString& statement, const QVariantList& values = {})
    {
        EXPECT_TRUE(OpenDBaseConnection());
        QStringList out;
        QSqlQuery q = selectBound(statement, values);
        while (q.next()) out << q.value(0).toString();
        return out;
    }

    // Makes a file or folder read-only for this process (root included). False
    // when that is not possible here.
    bool makeReadOnly(const QString& p, bool folder)
    {
        QFile::setPermissions(p, folder ? (QFile::ReadOwner | QFile::ExeOwner) : QFile::ReadOwner);
        chmodded_ << p;
        if (::geteuid() == 0) {
            if (!setImmutable(p, true)) return false;
            immutable_ << p;
        }
        return true;
    }

    QTemporaryDir tmp_;
    QString savedCwd_;
    SettingsModel model_;
    RecordingFeedback feedback_;
    ScriptedPrompter prompter_;
    FakeClock clock_;
    HookLog hooks_;
    QStringList immutable_, chmodded_;
};

} // namespace talvo::test
