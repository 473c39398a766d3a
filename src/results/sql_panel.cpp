/*
 * Builds a group box holding an editable fixed-width text box and two buttons, and turns button
 * clicks into signals. The first button sends the current text with runRequested; the second only
 * emits regenerateRequested. Text goes in through setSql and comes out through sql, and each
 * widget carries an object name.
 */
#include "results/sql_panel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvo {

CustomSqlPanel::CustomSqlPanel(QWidget* parent) : QGroupBox(QStringLiteral("Customise SQL Code for view tests"), parent)
{
    setObjectName(QStringLiteral("fme_expert"));
    auto* box = new QVBoxLayout(this);
    tb_SQL_ = new QPlainTextEdit(this);
    tb_SQL_->setObjectName(QStringLiteral("tb_SQL"));
    tb_SQL_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    tb_SQL_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->addWidget(tb_SQL_, 1);

    auto* buttons = new QHBoxLayout;
    cb_ListSQL_ = new QPushButton(QStringLiteral("Update Test List"), this);
    cb_ListSQL_->setObjectName(QStringLiteral("cb_ListSQL"));
    cb_ListSQL_->setToolTip(QStringLiteral("Update the Test Lists using the customised SQL Code"));
    cb_updateSQL_ = new QPushButton(QStringLiteral("Regenerate Code"), this);
    cb_updateSQL_->setObjectName(QStringLiteral("cb_updateSQL"));
    cb_updateSQL_->setToolTip(QStringLiteral(
        "Regenerate the SQL Code if an error has occurred (uses the choices in the Select Tests to View screen)"));
    buttons->addWidget(cb_ListSQL_);
    buttons->addWidget(cb_updateSQL_);
    buttons->addStretch(1);
    box->addLayout(buttons);

    // The text is read at click time, so runRequested carries any edits made since the last
    // setSql.
    connect(cb_ListSQL_, &QPushButton::clicked, this, [this] { emit runRequested(sql()); });
    connect(cb_updateSQL_, &QPushButton::clicked, this, &CustomSqlPanel::regenerateRequested);
}

// Returns the box's whole text as plain text, unchanged.
QString CustomSqlPanel::sql() const { return tb_SQL_->toPlainText(); }

void CustomSqlPanel::setSql(const QString& sql) { tb_SQL_->setPlainText(sql); }

} // namespace talvo
