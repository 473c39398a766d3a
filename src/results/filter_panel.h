#pragma once
// The filters of the results list on the "Select Tests to View" tab: the frame
// fme_testinfo_view with a control and a label per filter and the "View all
// Tests" box. It says when the operator (or the program) changes a filter and
// hands out what the filters hold; the list decides when to rebuild.

#include "results/list_filters.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLayout;
class QScrollArea;

namespace talvo {

class FilterCombo;
class PickLists;
class OptionalDateEdit;

class TestListFilterPanel : public QWidget {
    Q_OBJECT
public:
    // The panel fills its parent from the given left edge.
    explicit TestListFilterPanel(QWidget* parent, int left = 0);

    ListFilterValues values() const;

    QWidget* control(ListFilter f) const { return controls_[std::size_t(f)]; }
    QLabel* label(ListFilter f) const { return labels_[std::size_t(f)]; }
    QLineEdit* lineEdit(ListFilter f) const;     // test ID, score, memo
    FilterCombo* combo(ListFilter f) const;      // the combo filters
    OptionalDateEdit* startDate() const { return startDate_; }
    QCheckBox* viewAllBox() const { return viewAll_; }
    QGroupBox* frame() const { return frame_; }

    // The start-date filter emptied (counts as a change).
    void clearStartDate();
    // The combos offer the values of their lists (on the database in use),
    // now and after every re-read of the lists.
    void bindChoices(PickLists& lists);
    void setLabelCaption(ListFilter f, const QString& caption);
    // The panel's left edge in its parent (the controls beside it changed width).
    void setLeft(int left);
    // Puts w right of the filter's control, in the same cell (a link that acts
    // on the filter's value).
    void placeBeside(ListFilter f, QWidget* w);

signals:
    // A filter's text changed (typing): worth waiting for more keys.
    void filterEdited();
    // A filter was set at once (a date, a box, an entry picked).
    void filterChosen();
    // The test-type filter's text changed.
    void testTypeChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* makeControl(const ListFilterSpec& spec);
    void fitParent();
    // The filters in rows of the given number of label and control pairs.
    void arrange(int pairsPerRow);
    // As many pairs to a row as the panel's width takes (three at most).
    void arrangeToFit();

    QScrollArea* scroll_ = nullptr;
    std::array<QLayout*, kListFilterCount> rows_{};   // a control with a link beside it
    int pairsPerRow_ = 0;
    QGroupBox* frame_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::array<QWidget*, kListFilterCount> controls_{};
    std::array<QLabel*, kListFilterCount> labels_{};
    OptionalDateEdit* startDate_ = nullptr;
    QCheckBox* viewAll_ = nullptr;
    int left_;
};

} // namespace talvo
