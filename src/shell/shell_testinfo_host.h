#pragma once
// The shell's side of the test information module: the program's store.

#include "testinfo/testinfo_host.h"

namespace talvo {

class Store;

class ShellTestInfoHost final : public TestInfoHost {
public:
    explicit ShellTestInfoHost(Store& store);
    Store& store() const override;

private:
    Store& store_;
};

} // namespace talvo
