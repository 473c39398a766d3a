#pragma once
// The shell's side of the test information module: captions from the
// program's translated texts, the edit mode from the shell's values.

#include "testinfo/testinfo_host.h"

#include <functional>

namespace talvo {

struct ShellGlobals;
class Store;

class ShellTestInfoHost final : public TestInfoHost {
public:
    // The texts come from the program's one source of translated texts; the
    // panel reads from the program's store.
    ShellTestInfoHost(const ShellGlobals& globals, Store& store, std::function<QString(const QString&)> textSource);
    QString translatedText(const QString& name) const override;
    bool editMode() const override;
    Store& store() const override;

private:
    const ShellGlobals& globals_;
    Store& store_;
    std::function<QString(const QString&)> source_;
};

} // namespace talvo
