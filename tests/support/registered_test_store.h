#pragma once
// A whole store for tests of other modules, registered for the store's
// transitional free functions while it lives. Its boxes, waits and progress go
// to whatever prompter, clock and feedback the test installed process-wide.

#include "recording_store_host.h"
#include "store/store.h"
#include "store/transitional.h"

namespace talvo {

struct RegisteredTestStore {
    explicit RegisteredTestStore(SettingsModel& model) : store(model, services.services(), host)
    {
        registerTransitionalStore(&store);
    }
    ~RegisteredTestStore() { unregisterTransitionalStore(&store); }
    RegisteredTestStore(const RegisteredTestStore&) = delete;
    RegisteredTestStore& operator=(const RegisteredTestStore&) = delete;

    TransitionalServices services;
    RecordingStoreHost host;
    Store store;
};

} // namespace talvo
