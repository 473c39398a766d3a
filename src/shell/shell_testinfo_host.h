#pragma once
// The shell's side of the test information module: the edit mode from the
// shell's values, the program's store.

#include "testinfo/testinfo_host.h"

namespace talvo {

struct ShellGlobals;
class Store;

class ShellTestInfoHost final : public TestInfoHost {
public:
    // The panel reads from the program's store.
    ShellTestInfoHost(const ShellGlobals& globals, Store& store);
    bool editMode() const override;
    Store& store() const override;

private:
    const ShellGlobals& globals_;
    Store& store_;
};

} // namespace talvo
