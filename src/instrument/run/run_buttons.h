#pragma once
// The buttons of the new-test screen that the run control enables, captions
// and focuses. The run controller keeps their state and announces it whole
// after every change (RunButtons); the program sets every button from it.

#include <QMetaType>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace talvo {

enum class RunButton {
    Start,     // cb_Start
    Stop,      // cb_stop
    Save,      // cb_savedata
    Cancel,    // cb_canceltest
    Retract,   // cb_retractknife
    Preload,   // cb_preload
};
inline constexpr int kRunButtonCount = 6;

inline constexpr std::array<RunButton, kRunButtonCount> kRunButtons{
    RunButton::Start, RunButton::Stop, RunButton::Save, RunButton::Cancel, RunButton::Retract, RunButton::Preload};

// The objectName of the button's widget.
inline const char* runButtonName(RunButton b)
{
    constexpr std::array<const char*, kRunButtonCount> names{"cb_Start",      "cb_stop",         "cb_savedata",
                                                             "cb_canceltest", "cb_retractknife", "cb_preload"};
    return names[std::size_t(b)];
}

struct RunButtonState {
    bool enabled = false;
    // No caption yet: the button keeps the one the window gave it.
    std::optional<QString> caption;
    bool operator==(const RunButtonState&) const = default;
};

// Every run button's state at once.
struct RunButtons {
    std::array<RunButtonState, kRunButtonCount> states{};

    RunButtonState& operator[](RunButton b) { return states[std::size_t(b)]; }
    const RunButtonState& operator[](RunButton b) const { return states[std::size_t(b)]; }
    bool operator==(const RunButtons&) const = default;
};

} // namespace talvo

Q_DECLARE_METATYPE(talvo::RunButton)
Q_DECLARE_METATYPE(talvo::RunButtons)
