#pragma once
// The results list on the main window (lbx_tests): a table of the listed tests
// with a tick box per row, columns the operator can drag to another place and
// click to sort, and the popup menu popTestList. The view only reports what
// the operator does; the list (TestList) acts on it.

#include <QTableView>

#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace talvo {

class TestListModel;

class TestListView : public QTableView {
    Q_OBJECT
public:
    explicit TestListView(QWidget* parent = nullptr);

    TestListModel* listModel() const { return model_; }

    // The highlighted row (the selected one, ticked or not); -1 when none.
    int highlightedRow() const;
    void highlightRow(int row);

    // Display positions (1-based) of the columns, in column order.
    std::vector<int> columnPositions() const;
    // Puts the columns (0-based) in this display order, leftmost first.
    void setDisplayOrder(const std::vector<int>& columns);
    // The header's sort mark on a column (std::nullopt: none).
    void showSortMark(int column, bool descending);

    // Where the operator is in the list, told by tests rather than rows: the
    // highlighted test, the test and column of the current cell, and the test
    // whose line on screen is to stay where it is: the highlighted one while
    // it is in view, else the top one; none when neither holds and the list
    // is at its top, so that tests coming in at the top show.
    struct Place {
        std::optional<qint64> highlighted;
        std::optional<qint64> current;
        int currentColumn = 0;
        std::optional<qint64> anchor;
        int anchorLine = 0;   // lines from the top of the view
        int top = 0;          // the top line's row
        int horizontal = 0;   // the horizontal scroll
    };
    Place place() const;
    // The same place over rows that changed: the tests found again
    // highlighted and current (without scrolling to them), the anchor test on
    // its line, the horizontal scroll as it was.
    void restorePlace(const Place& place);

    // A mouse button went down in the list and has not come up yet: a click
    // is under way, and the rows must stay as they are until it ends.
    bool clickUnderWay() const { return clickUnderWay_; }

    QMenu* popupMenu() const { return popTestList_; }
    QAction* editTestInfoAction() const { return pop_EditTestInfo_; }
    QAction* dontIgnorePeakAction() const { return pop_DontIgnorePeak_; }
    QAction* ignorePeakAction() const { return pop_IgnorePeak_; }
    QAction* deleteAction() const { return popTestListDelete_; }

signals:
    // A column header clicked (columns counted from 1, whatever their place).
    void columnClicked(int column);
    // Backspace pressed in the list.
    void backspacePressed();
    // The popup menu is about to open.
    void popupAboutToShow();
    // The click under way ended (the view has acted on it).
    void clickEnded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void buildPopup();
    void endClick();

    TestListModel* model_;
    QMenu* popTestList_ = nullptr;
    QAction* pop_EditTestInfo_ = nullptr;
    QAction* pop_DontIgnorePeak_ = nullptr;
    QAction* pop_IgnorePeak_ = nullptr;
    QAction* popTestListDelete_ = nullptr;
    bool clickUnderWay_ = false;
};

} // namespace talvo
