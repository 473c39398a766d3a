#pragma once
// A store in a temporary folder that is the working folder while it lives,
// with a scripted prompter, a fake clock, a recording status line and a
// language with only the texts a test gives it: where the tests and
// benchmarks of the modules that work on stored tests start.
// Fixtures derive from it, so its members are named as fixture members are.

#include "common/services.h"
#include "fake_clock.h"
#include "recording_feedback.h"
#include "recording_store_host.h"
#include "scripted_prompter.h"
#include "test_services.h"
#include "store/new_database.h"
#include "store/store.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace talvo {

class StoreFolder {
public:
    StoreFolder() { enter(); }
    // The fake clock standing at now.
    explicit StoreFolder(const QDateTime& now) : clock_(now) { enter(); }
    virtual ~StoreFolder()
    {
        store_.reset();
        QDir::setCurrent(savedCwd_);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    Database& db() { return store_->database(); }
    QString folderPath(const QString& name) const { return dir_.filePath(name); }

    // Opens the database at path as the store's database.
    bool openDatabase(const QString& path)
    {
        db().setPath(path);
        return db().openDBaseConnection();
    }
    // Makes an empty database of the current schema in the folder and opens it.
    bool openNewDatabase(const QString& name, QString* error)
    {
        const QString path = folderPath(name);
        if (!createDatabase(path, error))
            return false;
        if (openDatabase(path))
            return true;
        *error = QStringLiteral("could not open ") + path;
        return false;
    }

    QTemporaryDir dir_;
    QString savedCwd_ = QDir::currentPath();
    ScriptedPrompter prompter_;
    FakeClock clock_;
    RecordingFeedback feedback_;
    TestTranslator texts_{QString()};   // no text but those a test gives it
    Services services_{prompter_, clock_, feedback_, texts_};
    SettingsModel settings_;
    RecordingStoreHost storeHost_;
    std::unique_ptr<Store> store_;

private:
    // Standard paths kept away from the user's own, the folder made the
    // working folder, then the store (which reads the working folder).
    void enter()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (dir_.isValid())
            QDir::setCurrent(dir_.path());
        store_ = std::make_unique<Store>(settings_, services_, storeHost_);
    }
};

} // namespace talvo
