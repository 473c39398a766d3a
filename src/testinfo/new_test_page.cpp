/*
 * Builds the New Test tab page inside a scroll area: a top row with the test-length list and the
 * test-mode label, the NewTestPanel under it, and the tester's link buttons appended to the
 * panel's button row. The constructor's order matters, because addTesterButtons adds into
 * panel_->buttonRow() and so needs panel_ to exist. Afterwards, showSerialControls and
 * showDaqControls switch which link controls are visible, and showTestMode rewrites the mode
 * label.
 */
#include "testinfo/new_test_page.h"

#include "testinfo/new_test_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {

NewTestPage::NewTestPage(const Services& services, const TestInfoHost& host, QWidget* parent) : QWidget(parent)
{
    // Everything below is built on content, the scrolled widget, not on the page itself.
    QWidget* content = scrollingContent();
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(8, 4, 8, 4);
    box->setSpacing(4);
    box->addLayout(buildTopRow(content));
    panel_ = new NewTestPanel(services, host, content);
    box->addWidget(panel_, 1);
    // Must run after panel_ is set, because it fills the panel's button row.
    addTesterButtons(content);
}

// The tab can be lower than its content (the tester tabs keep to their minimum
// height on a low window): the content then scrolls instead of being squeezed.
QWidget* NewTestPage::scrollingContent()
{
    auto* pageBox = new QVBoxLayout(this);
    pageBox->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SSTab_tester_page0_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable scroll widget grows with the viewport, so scroll bars appear only when the
    // viewport is smaller than the content's minimum size.
    scroll->setWidgetResizable(true);
    pageBox->addWidget(scroll);
    // Created without a parent; setWidget makes the scroll area its owner.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("SSTab_tester_page0_content"));
    scroll->setWidget(content);
    // The tab page's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return content;
}

// The blade length the tester is told at the start, beside the test mode.
QHBoxLayout* NewTestPage::buildTopRow(QWidget* content)
{
    lbl_testmode_ = new QLabel(content);
    lbl_testmode_->setObjectName(QStringLiteral("lbl_testmode"));
    lbl_testmode_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = lbl_testmode_->font();
    f.setBold(true);
    lbl_testmode_->setFont(f);
    cbx_TestLength_ = new QComboBox(content);
    cbx_TestLength_->setObjectName(QStringLiteral("cbx_TestLength"));
    cbx_TestLength_->addItems({QStringLiteral("Default length"), QStringLiteral("(1) Short blade"),
                               QStringLiteral("(2) Medium blade"), QStringLiteral("(3) Long blade!")});
    cbx_TestLength_->setPlaceholderText(QStringLiteral("Default test length"));
    // Index -1 selects no item, so the placeholder text shows until a length is chosen.
    cbx_TestLength_->setCurrentIndex(-1);
    cbx_TestLength_->setToolTip(QStringLiteral("Are you testing a Long, Medium or Short blade?"));
    cbx_TestLength_->setMinimumContentsLength(16);
    cbx_TestLength_->setAccessibleName(QStringLiteral("Test length"));
    auto* topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(cbx_TestLength_);
    // The label takes the rest of the row, and its right alignment keeps the mode text at the far
    // edge.
    topRow->addWidget(lbl_testmode_, 1);
    return topRow;
}

// PreLoad with its reading, Get Test Data and Device Version, after the run buttons.
void NewTestPage::addTesterButtons(QWidget* content)
{
    cb_preload_ = new QPushButton(QStringLiteral("PreLoad"), content);
    cb_preload_->setObjectName(QStringLiteral("cb_preload"));
    tb_preload_ = new QLineEdit(content);
    tb_preload_->setObjectName(QStringLiteral("tb_preload"));
    tb_preload_->setReadOnly(true);
    tb_preload_->setMaximumWidth(80);
    // The read-only reading box carries the button's caption as its accessible name.
    tb_preload_->setAccessibleName(cb_preload_->text());
    cb_get_test_data_ = new QPushButton(QStringLiteral("Get Test Data"), content);
    cb_get_test_data_->setObjectName(QStringLiteral("cb_get_test_data"));
    cb_get_version_ = new QPushButton(QStringLiteral("Device Version"), content);
    cb_get_version_->setObjectName(QStringLiteral("cb_get_version"));
    // The panel's row ends with a stretch, so these four land after it, at the row's right end.
    QHBoxLayout* row = panel_->buttonRow();
    row->addWidget(cb_preload_);
    row->addWidget(tb_preload_);
    row->addWidget(cb_get_test_data_);
    row->addWidget(cb_get_version_);
}

void NewTestPage::showTestMode(bool wearMode, const QString& multiTestCycles, bool multiTest)
{
    // For example, showTestMode(true, "5", false) shows "Wear mode = ON   |   Multi-test (5) =
    // OFF".
    QString text = wearMode ? QStringLiteral("Wear mode = ON   |   ") : QStringLiteral("Wear mode = OFF   |   ");
    text += QStringLiteral("Multi-test (") + multiTestCycles
          + (multiTest ? QStringLiteral(") = ON") : QStringLiteral(") = OFF"));
    lbl_testmode_->setText(text);
}

void NewTestPage::showSerialControls()
{
    cb_get_test_data_->setVisible(true);
    cb_get_version_->setVisible(true);
    // A serial tester hides the pre-load pair. showDaqControls leaves the pair as it was, for
    // setPreloadControlsVisible to decide.
    setPreloadControlsVisible(false);
}

void NewTestPage::showDaqControls()
{
    cb_get_test_data_->setVisible(false);
    cb_get_version_->setVisible(false);
}

void NewTestPage::setPreloadControlsVisible(bool visible)
{
    cb_preload_->setVisible(visible);
    tb_preload_->setVisible(visible);
}

} // namespace talvo
