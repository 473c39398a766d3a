#pragma once
// The run controller announces its buttons whole; a test that follows one
// button sees it here as the changes from one announcement to the next.

#include "instrument/run/run_buttons.h"
#include "instrument/run/run_controller.h"

#include <QObject>

#include <functional>
#include <memory>

namespace talvo {

// Calls changed(button, before, after) for every button an announcement of the
// controller changed, in the order of the buttons.
inline QMetaObject::Connection onRunButtonChanges(
    RunController& controller,
    std::function<void(RunButton, const RunButtonState& before, const RunButtonState& after)> changed)
{
    auto last = std::make_shared<RunButtons>(controller.buttons());
    return QObject::connect(&controller, &RunController::buttonsChanged,
                            [last, changed = std::move(changed)](const RunButtons& now) {
                                for (RunButton b : kRunButtons)
                                    if (!(now[b] == (*last)[b]))
                                        changed(b, (*last)[b], now[b]);
                                *last = now;
                            });
}

} // namespace talvo
