#pragma once
// The main window's side of the test information module: captions from the
// built-in English texts until a language file is loaded, the edit mode from
// the shell's values.

#include "testinfo/testinfo_host.h"

#include <functional>

namespace talvo {

struct ShellGlobals;
class Store;

class ShellTestInfoHost final : public TestInfoHost {
public:
    explicit ShellTestInfoHost(const ShellGlobals& globals);
    // Where the texts come from (the program's one source of translated texts).
    void setTextSource(std::function<QString(const QString&)> source) { source_ = std::move(source); }
    // The store the panel reads from (the program's).
    void setStore(Store* store) { store_ = store; }
    QString translatedText(const QString& name) const override;
    bool editMode() const override;
    // Throws std::logic_error before the program has handed its store over.
    Store& store() const override;

private:
    const ShellGlobals& globals_;
    std::function<QString(const QString&)> source_;
    Store* store_ = nullptr;
};

} // namespace talvo
