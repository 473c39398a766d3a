// TRANSITIONAL: see transitional.h.

#include "transitional.h"

#include "store/store.h"
#include "store/test_writer.h"

#include <stdexcept>

namespace talvo {

namespace {

Store* g_store = nullptr;

Store& registered()
{
    if (!g_store) throw std::logic_error("the store is used before the program registered it");
    return *g_store;
}

class CurrentPrompter final : public Prompter {
public:
    PromptReply show(const PromptRequest& request) override { return prompter().show(request); }
};

class CurrentClock final : public Clock {
public:
    QDateTime now() const override { return clock().now(); }
    qint64 monotonicMs() const override { return clock().monotonicMs(); }
    void pause(double seconds) override { clock().pause(seconds); }
    void callAfter(int ms, QObject* context, std::function<void()> fn) override
    {
        clock().callAfter(ms, context, std::move(fn));
    }
};

class CurrentFeedback final : public Feedback {
public:
    void UpdateStatusBar(const QString& msg) override { feedback().UpdateStatusBar(msg); }
    void StatusBarReady() override { feedback().StatusBarReady(); }
    void ShowHourglass() override { feedback().ShowHourglass(); }
    void ShowDefaultPointer() override { feedback().ShowDefaultPointer(); }
    void SetProgressBar(double fraction) override { feedback().SetProgressBar(fraction); }
    void ResetProgressBar() override { feedback().ResetProgressBar(); }
};

} // namespace

struct TransitionalServices::Adapters {
    CurrentPrompter prompter;
    CurrentClock clock;
    CurrentFeedback feedback;
};

TransitionalServices::TransitionalServices()
    : adapters_(std::make_unique<Adapters>()),
      services_{adapters_->prompter, adapters_->clock, adapters_->feedback}
{
}

TransitionalServices::~TransitionalServices() = default;

void registerTransitionalStore(Store* store) { g_store = store; }

void unregisterTransitionalStore(Store* store)
{
    if (g_store == store) g_store = nullptr;
}

SettingsModel& settingsModel() { return registered().settings().model(); }
QString GetDefaultSetting(const QString& key) { return registered().settings().getDefaultSetting(key); }
bool SaveDefaultSetting(const QString& key, const QString& label)
{
    return registered().settings().saveDefaultSetting(key, label);
}

bool OpenDBaseConnection() { return registered().database().openDBaseConnection(); }
void CloseDBaseConnection() { registered().database().closeDBaseConnection(); }
void releaseDBaseConnection() { registered().database().releaseDBaseConnection(); }
QString DBasePath() { return registered().database().path(); }
void setDBasePath(const QString& path) { registered().database().setPath(path); }
QSqlDatabase dbase() { return registered().database().handle(); }
bool execBound(const QString& sql, const QVariantList& values, QString* error, int* rowsAffected)
{
    return registered().database().execBound(sql, values, error, rowsAffected);
}
QSqlQuery selectBound(const QString& sql, const QVariantList& values, QString* error)
{
    return registered().database().selectBound(sql, values, error);
}

bool ReadConfigFile() { return registered().pathFile().readConfigFile(); }
void UpdateDatabase(bool fixLists) { registered().schema().updateDatabase(fixLists); }
void RemoveNullValues(const QString& table) { registered().schema().removeNullValues(table); }
bool RefreshListTables() { return registered().pickLists().refreshListTables(); }
QSqlQueryModel* pickListModel(const QString& table) { return registered().pickLists().pickListModel(table); }

std::optional<qint64> insertTestWithPoints(const NewTestRow& row, const std::vector<DataPoint>& points,
                                           std::size_t firstIndex, QString* error)
{
    return insertTestWithPoints(registered().database(), row, points, firstIndex, error);
}

} // namespace talvo
