#pragma once
// What the test information module asks of the window that holds it: the store
// it reads labels, pick lists and stored tests from. The shell implements it and
// passes it to the NewTestPanel at construction.

namespace talvo {

class Store;

class TestInfoHost {
public:
    virtual ~TestInfoHost() = default;
    // The test database and settings in use.
    virtual Store& store() const = 0;
};

} // namespace talvo
