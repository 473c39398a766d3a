#pragma once
// What the run controller asks of the program above it. The program passes one
// at construction, so every call has somewhere to go: a function that is not
// available must say so to the operator, never do nothing.

#include <QString>

namespace talvo {

class RunHost {
public:
    virtual ~RunHost() = default;

    // Start one test (StartTest): the program checks the test information and
    // then starts the run through RunController::startTest, or refuses it
    // through RunController::startRefused.
    virtual void startTest() = 0;
    // The tester sent its peak list: write the peak-information file.
    virtual void writePeakInfoFile(const QString& text) = 0;
    // Store a setting by key, its value taken from the settings model
    // (SaveDefaultSetting); false when it could not be stored (the operator was told).
    virtual bool saveDefaultSetting(const QString& key) = 0;
};

} // namespace talvo
