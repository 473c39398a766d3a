/*
 * Keeps stacks of registered prompters and clocks, hands out the one registered last as the test's
 * own, and builds forwarding services that look them up anew on each call, so fixtures can be made
 * before the test's prompter and clock.
 */
#include "test_services.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace talvo {
namespace {

std::vector<Prompter*>& prompters()
{
    // Function-local, so the registry exists on first use whatever the order of static
    // initialisation.
    static std::vector<Prompter*> p;
    return p;
}

std::vector<Clock*>& clocks()
{
    static std::vector<Clock*> c;
    return c;
}

template <class T>
void forget(std::vector<T*>& v, T* p)
{
    // Removes every entry equal to p, so a pointer registered twice is gone after one unregister.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

} // namespace

Prompter& testPrompter()
{
    if (prompters().empty())
        throw std::logic_error("no ScriptedPrompter in this test");
    return *prompters().back();
}

Clock& testClock()
{
    static SystemClock system;
    // With no clock registered, one SystemClock serves every test.
    return clocks().empty() ? static_cast<Clock&>(system) : *clocks().back();
}

const Translator& keyTranslator()
{
    static const TranslatorRelay keys;   // pointed at nothing: a key stands for itself
    return keys;
}

QString TestTranslator::text(const QString& key) const
{
    // Every key is recorded, those with a given text included.
    asked.append(key);
    if (const auto given = texts.constFind(key); given != texts.constEnd())
        return *given;
    // An empty pattern gives an empty text instead of filling the key into nothing.
    return pattern_.isEmpty() ? QString() : pattern_.arg(key);
}

namespace {

class ForwardingPrompter final : public Prompter {
public:
    PromptReply show(const PromptRequest& r) override { return testPrompter().show(r); }
};

class ForwardingClock final : public Clock {
public:
    QDateTime now() const override { return testClock().now(); }
    qint64 monotonicMs() const override { return testClock().monotonicMs(); }
    void pause(double seconds) override { testClock().pause(seconds); }
    void callAfter(int ms, QObject* context, std::function<void()> fn) override
    {
        testClock().callAfter(ms, context, std::move(fn));
    }
};

class QuietFeedback final : public Feedback {
public:
    void updateStatusBar(const QString&) override {}
    void statusBarReady() override {}
    void showHourglass() override {}
    void showDefaultPointer() override {}
    void setProgressBar(double) override {}
    void resetProgressBar() override {}
};

} // namespace

struct ForwardingTestServices::Parts {
    ForwardingPrompter prompter;
    ForwardingClock clock;
    QuietFeedback feedback;
};

ForwardingTestServices::ForwardingTestServices() : parts_(new Parts) {}
ForwardingTestServices::~ForwardingTestServices() { delete parts_; }
// The returned Services refer into parts_, so they are usable only while this object lives.
Services ForwardingTestServices::services() { return {parts_->prompter, parts_->clock, parts_->feedback, keyTranslator()}; }

void registerTestPrompter(Prompter* p) { prompters().push_back(p); }
void unregisterTestPrompter(Prompter* p) { forget(prompters(), p); }
void registerTestClock(Clock* c) { clocks().push_back(c); }
void unregisterTestClock(Clock* c) { forget(clocks(), c); }

} // namespace talvo
