#pragma once
// What the test information module asks of the window that holds it: whether a
// stored test's information is being edited, and the store it reads labels,
// pick lists and stored tests from. The shell implements it and passes it to
// the NewTestPanel at construction.

#include <QString>

namespace talvo {

class Store;

class TestInfoHost {
public:
    virtual ~TestInfoHost() = default;
    // True while a stored test's information is being edited.
    virtual bool editMode() const = 0;
    // The test database and settings in use.
    virtual Store& store() const = 0;
};

} // namespace talvo
