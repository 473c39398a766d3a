/*
 * Builds the two tester-tab pages. The selection page creates its two graph buttons, the
 * best-result options and the filter panel as children it places by hand, then sizes them through
 * fitCaptions. The SQL page only lays its panel out to fill the page. The selection page has no
 * layout of its own, so its positions come only from fitCaptions and placeBottomButton.
 */
#include "results/list_pages.h"

#include "results/best_result_options.h"
#include "results/filter_panel.h"
#include "results/sql_panel.h"

#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvo {

TestSelectionPage::TestSelectionPage(QWidget* parent) : QWidget(parent)
{
    cb_updategraph_ = new QPushButton(QStringLiteral("Graph Ticked Tests"), this);
    cb_updategraph_->setObjectName(QStringLiteral("cb_updategraph"));
    // The first button's position is the anchor: fitCaptions and placeBottomButton take their left
    // edge and vertical start from it.
    cb_updategraph_->move(8, 8);
    cb_updategraph_bottom_ = new QPushButton(QStringLiteral("&Update Graph"), this);
    cb_updategraph_bottom_->setObjectName(QStringLiteral("cb_updategraph_bottom"));
    listFilters_ = new TestListFilterPanel(this);
    // The best result charted beside the ticked tests, under the buttons
    // (placed with them by fitCaptions).
    fme_chartoptions_ = new BestResultOptions(this);
    // Sizes and places everything once the captions exist; call it again whenever a caption
    // changes.
    fitCaptions();
}

void TestSelectionPage::fitCaptions()
{
    // The options' layout is brought up to date with their captions first.
    if (QLayout* l = fme_chartoptions_->layout())
        l->activate();
    // Every widget in the left column gets the same width, at least 130. For example, hints of
    // 110, 120 and 150 give 150, so with the first button at x 8 the filters start at 8 + 150 + 8
    // = 166.
    const int widest = qMax(qMax(130, cb_updategraph_->sizeHint().width()),
                            qMax(cb_updategraph_bottom_->sizeHint().width(), fme_chartoptions_->sizeHint().width()));
    cb_updategraph_->resize(widest, qMax(24, cb_updategraph_->sizeHint().height()));
    cb_updategraph_bottom_->resize(widest, qMax(21, cb_updategraph_bottom_->sizeHint().height()));
    fme_chartoptions_->resize(widest, fme_chartoptions_->sizeHint().height());
    fme_chartoptions_->move(cb_updategraph_->x(), cb_updategraph_->geometry().bottom() + 12);
    listFilters_->setLeft(cb_updategraph_->x() + widest + 8);
}

void TestSelectionPage::placeBottomButton(int top, int height, const QWidget* origin)
{
    // This is the page's own top within origin, and mapTo needs origin to be an ancestor. Example:
    // top 400 with the page 30 below origin's top puts the button at y 370 on the page.
    const int offset = mapTo(origin, QPoint(0, 0)).y();
    cb_updategraph_bottom_->setGeometry(cb_updategraph_->x(), top - offset, cb_updategraph_bottom_->width(), height);
}

ListSqlPage::ListSqlPage(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    panel_ = new CustomSqlPanel(this);
    box->addWidget(panel_);
}

} // namespace talvo
