#pragma once
// A notifier that records every message and pointer change (for tests).

#include "analysis/analysis_context.h"

#include <string>
#include <vector>

namespace talvo {

class RecordingNotifier final : public AnalysisNotifier {
public:
    void message(const AnalysisMessage& msg) override { messages.push_back(msg); }
    void busy(bool on) override
    {
        busyCalls.push_back(on);
        isBusy = on;
    }

    // Titles (or "justmessage: <text>" for plain messages), in order.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& m : messages)
            out.push_back(m.plain ? "justmessage: " + m.text : m.title);
        return out;
    }
    void clear()
    {
        messages.clear();
        busyCalls.clear();
    }

    std::vector<AnalysisMessage> messages;
    std::vector<bool> busyCalls;
    bool isBusy = false;
};

} // namespace talvo
