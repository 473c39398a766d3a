#pragma once
// The rows of a list built from the filters: the tests of t_KnifeTests that
// match, held as their TestIDs only. The cells of the rows that are shown are
// read when they are first asked for, a block of neighbouring rows at a time,
// and a few blocks are kept; so a list of every test is quick to make and
// small, however many tests the plant keeps. Sorting asks the database for
// the TestIDs in the new order.

#include "results/list_filters.h"
#include "results/list_rows.h"

#include <QHash>
#include <QStringList>

#include <list>
#include <vector>

namespace talvo {

class TestListStore;

class StoredTestRows final : public ListRows {
public:
    // The tests that match where (our own condition text with named values;
    // empty: every test), in order of a column (std::nullopt: newest first).
    // False (error set) when they could not be read.
    static std::unique_ptr<StoredTestRows> load(TestListStore& store, const QString& where, NamedValues values,
                                                std::optional<int> column, bool descending, QString* error);

    int count() const override { return int(order_.size()); }
    int storedRow(int row) const override { return order_[std::size_t(row)]; }
    QString cell(int row, int column) const override;
    std::optional<qint64> testID(int row) const override;
    bool sort(std::optional<int> column, bool descending, QString* error) override;

    // Rows read per block, and blocks kept.
    static constexpr int kBlockRows = 128;
    static constexpr int kBlocksKept = 32;

private:
    StoredTestRows(TestListStore& store, QString where, NamedValues values);
    const QStringList* rowCells(int row) const;
    void readBlock(int block) const;

    TestListStore& store_;
    QString where_;
    NamedValues values_;
    std::vector<qint64> ids_;       // in the order they came in
    std::vector<int> order_;        // shown row -> index into ids_
    struct Block {
        int index;
        std::vector<QStringList> cells;   // per row of the block
    };
    mutable std::list<Block> blocks_;     // most recently used first
};

} // namespace talvo
