/*
 * Builds the tab page: one ExportPanel, given the default folder as its destination, held at the
 * top by a trailing stretch.
 */
#include "export/export_page.h"

#include "export/export_panel.h"

#include <QVBoxLayout>

namespace talvo {

ExportPage::ExportPage(const QString& defaultFolder, QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    panel_ = new ExportPanel(this);
    panel_->setDefaultFolder(defaultFolder);
    box->addWidget(panel_);
    box->addStretch(1);
}

} // namespace talvo
