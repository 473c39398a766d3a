#pragma once
// The "Print / Export" tester-tab page: the export and print controls on top.

#include <QWidget>

namespace talvo {

class ExportPanel;

class ExportPage : public QWidget {
    Q_OBJECT
public:
    // The destination starts with defaultFolder (ended by "/").
    explicit ExportPage(const QString& defaultFolder, QWidget* parent = nullptr);

    ExportPanel* panel() const { return panel_; }

private:
    ExportPanel* panel_ = nullptr;
};

} // namespace talvo
