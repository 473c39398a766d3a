#pragma once
// The list's SQL on the "Options" tab: the frame fme_expert with the text box
// tb_SQL, which shows the last SELECT the list ran and can be edited, and the
// buttons "Update Test List" (run the text) and "Regenerate Code" (rebuild
// from the filters).

#include <QGroupBox>

class QPlainTextEdit;
class QPushButton;

namespace talvo {

class CustomSqlPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CustomSqlPanel(QWidget* parent = nullptr);

    QString sql() const;
    void setSql(const QString& sql);
    QPlainTextEdit* sqlBox() const { return tb_SQL_; }
    QPushButton* listButton() const { return cb_ListSQL_; }
    QPushButton* regenerateButton() const { return cb_updateSQL_; }

signals:
    void runRequested(const QString& sql);
    void regenerateRequested();

private:
    QPlainTextEdit* tb_SQL_;
    QPushButton* cb_ListSQL_;
    QPushButton* cb_updateSQL_;
};

} // namespace talvo
