#pragma once
// The shell's side of the test information module: captions from the
// program's translated texts, the program's store.

#include "testinfo/testinfo_host.h"

#include <functional>

namespace talvo {

class Store;

class ShellTestInfoHost final : public TestInfoHost {
public:
    // The texts come from the program's one source of translated texts; the
    // panel reads from the program's store.
    ShellTestInfoHost(Store& store, std::function<QString(const QString&)> textSource);
    QString translatedText(const QString& name) const override;
    Store& store() const override;

private:
    Store& store_;
    std::function<QString(const QString&)> source_;
};

} // namespace talvo
