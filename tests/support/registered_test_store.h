#pragma once
// A whole store for tests of other modules. Its boxes and waits go to the
// test's scripted prompter and clock (test_services.h).

#include "recording_store_host.h"
#include "store/store.h"
#include "test_services.h"

namespace talvo {

struct RegisteredTestStore {
    explicit RegisteredTestStore(SettingsModel& model) : store(model, services.services(), host) {}
    RegisteredTestStore(const RegisteredTestStore&) = delete;
    RegisteredTestStore& operator=(const RegisteredTestStore&) = delete;

    ForwardingTestServices services;
    RecordingStoreHost host;
    Store store;
};

} // namespace talvo
