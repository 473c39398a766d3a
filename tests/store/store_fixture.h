#pragma once
// A fixture for store tests: a temporary working folder (the path file and the
// default database live there), a scripted prompter, a fake clock, a recording
// feedback and store host, fresh settings, a store built on them, and helpers
// to make real database files.

#include "fake_clock.h"
#include "recording_feedback.h"
#include "recording_store_host.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include "store/pick_lists.h"
#include "store/store.h"
#include "store/knife_test_writer.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>


#include <memory>
#include <optional>
#include <vector>

namespace talvo::test {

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
        unlockAll();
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

    Services services() { return {prompter_, clock_, feedback_, keyTranslator()}; }
    Database& db() { return store_->database(); }
    Schema& schema() { return store_->schema(); }
    SettingsStore& settings() { return store_->settings(); }
    PickLists& pickLists() { return store_->pickLists(); }
    PathFile& pathFile() { return store_->pathFile(); }

    QString path(const QString& name) const { return tmp_.filePath(name); }

    // A database with the current schema, in use as DBasePath.
    QString makeCurrentDatabase(const QString& name = QStringLiteral("current.tlv"))
    {
        return useNewDatabase(name, createDatabase);
    }

    // An old-version database (the base schema only), in use as DBasePath.
    QString makeBaseDatabase(const QString& name = QStringLiteral("old.tlv"))
    {
        return useNewDatabase(name, createBaseDatabase);
    }

    // A database made by create in the working folder, in use as DBasePath.
    QString useNewDatabase(const QString& name, bool (*create)(const QString&, QString*))
    {
        const QString p = path(name);
        QString error;
        EXPECT_TRUE(create(p, &error)) << error.toStdString();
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
    // Makes a file or folder read-only for this process (root included) until
    // unlockAll() or the end of the test. False when that is not possible here.
    bool makeReadOnly(const QString& p, bool folder)
    {
        const QFile::Permissions kept = folder ? (QFile::ReadOwner | QFile::ExeOwner) : QFile::ReadOwner;
        readOnly_.push_back(std::make_unique<ReadOnly>(p, kept));
        return readOnly_.back()->ok();
    }
    // Makes writable again what makeReadOnly() locked, the last first.
    void unlockAll()
    {
        while (!readOnly_.empty())
            readOnly_.pop_back();
    }

    QTemporaryDir tmp_;
    QString savedCwd_;
    SettingsModel model_;
    RecordingFeedback feedback_;
    ScriptedPrompter prompter_;
    FakeClock clock_;
    RecordingStoreHost host_;
    std::unique_ptr<Store> store_;
    std::vector<std::unique_ptr<ReadOnly>> readOnly_;
};

} // namespace talvo::test
