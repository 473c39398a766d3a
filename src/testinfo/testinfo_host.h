#pragma once
// What the test information module asks of the window that holds it: the translated
// texts of the captions it sets and the store it reads labels, pick lists and
// stored tests from. The shell implements it and passes it to the NewTestPanel
// at construction.

#include <QString>

namespace talvo {

class Store;

class TestInfoHost {
public:
    virtual ~TestInfoHost() = default;
    // A translated message text by its variable name ("LVar_cb_newtest",
    // "LVar_fme_TestInfoCaption_NewTest" ...), used as it is (it may be empty).
    virtual QString translatedText(const QString& name) const = 0;
    // The test database and settings in use.
    virtual Store& store() const = 0;
};

} // namespace talvo
