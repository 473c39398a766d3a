#pragma once
// A fixture for store tests: a temporary working folder (the path file and the
// default database live there), a scripted prompter, a fake clock, a recording
// feedback and store host, fresh settings, a store built on them, and helpers
// to make real database files.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "recording_store_host.h"
#include "scripted_prompter.h"
#include "store/pick_lists.h"
#include "store/store.h"
#include "store/test_writer.h"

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

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(tmp_.isValid());
        savedCwd_ = QDir::currentPath();
        QDir::setCurrent(tmp_.path());
        store_ = std::make_unique<Store>(model_, services(), host_);
    }

    void TearDown() override
    {
        store_.reset();
        for (const QString& p : immutable_) setImmutable(p, false);
        for (const QString& p : chmodded_) QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir::setCurrent(savedCwd_);
    }

    // A fresh store on fresh settings (nothing of the old one carries over).
    void renewStore()
    {
        store_.reset();
        model_ = SettingsModel();
        host_.clear();
        store_ = std::make_unique<Store>(model_, services(), host_);
    }

    Services services() { return {prompter_, clock_, feedback_}; }
    Database& db() { return store_->database(); }
    Schema& schema() { return store_->schema(); }
    SettingsStore& settings() { return store_->settings(); }
    PickLists& pickLists() { return store_->pickLists(); }
    PathFile& pathFile() { return store_->pathFile(); }

    QString path(const QString& name) const { return tmp_.filePath(name); }

    // A database with the current schema, in use as DBasePath.
    QString makeCurrentDatabase(const QString& name = QStringLiteral("current.tlv"))
    {
        const QString p = path(name);
        QString error;
        EXPECT_TRUE(createDatabase(p, &error)) << error.toStdString();
        db().setPath(p);
        return p;
    }

    // An old-version database (the base schema only), in use as DBasePath.
    QString makeBaseDatabase(const QString& name = QStringLiteral("old.tlv"))
    {
        const QString p = path(name);
        QString error;
        EXPECT_TRUE(createBaseDatabase(p, &error)) << error.toStdString();
        db().setPath(p);
        return p;
    }

    // Runs SQL on the database in use; fails the test on error.
    void sql(const QString& statement, const QVariantList& values = {})
    {
        ASSERT_TRUE(db().openDBaseConnection());
        QString error;
        ASSERT_TRUE(db().execBound(statement, values, &error)) << statement.toStdString() << ": " << error.toStdString();
    }

    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& statement, const QVariantList& values = {})
    {
        EXPECT_TRUE(db().openDBaseConnection());
        QSqlQuery q = db().selectBound(statement, values);
        if (!q.isActive() || !q.next()) return {};
        return q.value(0);
    }

    QStringList column(const QString& statement, const QVariantList& values = {})
    {
        EXPECT_TRUE(db().openDBaseConnection());
        QStringList out;
        QSqlQuery q = db().selectBound(statement, values);
        while (q.next()) out << q.value(0).toString();
        return out;
    }

    // What the program's start does with the store, in its order: the path
    // file read and the database opened twice, checked and repaired, the lists
    // read, settings read and stored back.
    void startLikeTheProgram()
    {
        for (int i = 0; i < 2; ++i) {
            pathFile().readConfigFile();
            db().openDBaseConnection();
            db().closeDBaseConnection();
        }
        schema().updateDatabase(true);
        schema().removeNullValues();
        pickLists().refreshListTables();
        for (const char* key : {"devicemodel", "language", "SharpScore", "customlegend", "chart"})
            settings().getDefaultSetting(QLatin1String(key));
        model_.language = QStringLiteral("EN-English");
        settings().saveDefaultSetting(QStringLiteral("language"));
        model_.sharpThreshold = 8.0f;
        settings().saveDefaultSetting(QStringLiteral("SharpScore"));
    }
    // No box shows a statement or the engine's own words.
    void expectNoStatementShown()
    {
        for (const QString& t : prompter_.texts()) {
            EXPECT_FALSE(t.contains(QStringLiteral("sql:"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("UPDATE"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("readonly database"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("database or disk is full"))) << t.toStdString();
        }
    }
    static QByteArray fileBytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    RecordingStoreHost host_;
    std::unique_ptr<Store> store_;
    QStringList immutable_, chmodded_;
};

} // namespace talvo::test
