#pragma once
// The results list's two tester-tab pages: "Select Tests to View" (the buttons
// that chart the ticked tests, the best-result options under them and the
// list's filters beside them) and the list's own SQL.

#include <QWidget>

class QPushButton;

namespace talvo {

class BestResultOptions;
class CustomSqlPanel;
class TestListFilterPanel;

class TestSelectionPage : public QWidget {
    Q_OBJECT
public:
    explicit TestSelectionPage(QWidget* parent = nullptr);

    QPushButton* updateGraphButton() const { return cb_updategraph_; }               // cb_updategraph
    QPushButton* updateGraphBottomButton() const { return cb_updategraph_bottom_; }  // cb_updategraph_bottom
    BestResultOptions* bestResultOptions() const { return fme_chartoptions_; }       // fme_chartoptions
    TestListFilterPanel* filters() const { return listFilters_; }

    // The left column (the two buttons and the options under them) takes the
    // width its widest caption needs; the filters move beside it.
    void fitCaptions();
    // The second "Update Graph" button: top and height counted from the top of
    // `origin` (the tester tabs), left aligned with the first.
    void placeBottomButton(int top, int height, const QWidget* origin);

private:
    QPushButton* cb_updategraph_ = nullptr;
    QPushButton* cb_updategraph_bottom_ = nullptr;
    TestListFilterPanel* listFilters_ = nullptr;
    BestResultOptions* fme_chartoptions_ = nullptr;
};

class ListSqlPage : public QWidget {
    Q_OBJECT
public:
    explicit ListSqlPage(QWidget* parent = nullptr);

    CustomSqlPanel* panel() const { return panel_; }

private:
    CustomSqlPanel* panel_ = nullptr;
};

} // namespace talvo
