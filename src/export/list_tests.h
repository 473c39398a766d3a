#pragma once
// The results list as the export sees it: its rows in display order, the
// ticked ones, and every stored test by way of "View all Tests".

#include "export/export_host.h"

namespace talvo {

class TestList;

class TestListTests final : public ListedTests {
public:
    explicit TestListTests(TestList& list) : list_(list) {}

    bool listed(std::vector<qint64>* ids, QString* error) override;
    bool ticked(std::vector<qint64>* ids, QString* error) override;
    bool all(std::vector<qint64>* ids, QString* error) override;

private:
    bool rows(bool tickedOnly, std::vector<qint64>* ids, QString* error);

    TestList& list_;
};

} // namespace talvo
