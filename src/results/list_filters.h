#pragma once
// The results list's filters ("Select Tests to View") and the SELECT they make.
// Every filter value is a named, bound parameter; the SQL text holds only our
// own names, so the text can be shown to the operator and run again with the
// same values.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace talvo {

// The eighteen filters, in the order their conditions are joined.
enum class ListFilter {
    TestID, StartDate, TestType, Person, Knife, Custom4, KnifeCond, Custom3, Custom1, Custom2,
    Custom5, Custom6, Custom7, Custom8, Custom9, Score, Memo, IgnorePeak,
};
inline constexpr int kListFilterCount = 18;

enum class FilterKind {
    WholeNumber,  // equal to a whole number (a text that is not one is refused)
    Date,         // equal to a date
    Text,         // equal to the text, case ignored in any script
    Number,       // equal to a number (a text that is not one is refused)
    Contains,     // the column holds the text anywhere, case ignored
};

// Where a combo filter takes its choices from.
enum class FilterChoices { None, PickList, TestKinds, BladeConditions, IgnorePeakWords };

struct ListFilterSpec {
    ListFilter filter;
    const char* control;    // objectName of the filter control
    const char* label;      // objectName of its label
    const char* column;     // t_KnifeTests column
    FilterKind kind;
    FilterChoices choices;
    const char* pickList;   // FilterChoices::PickList: the pick-list table
};

const std::array<ListFilterSpec, kListFilterCount>& listFilters();
const ListFilterSpec& listFilter(ListFilter f);

// What the filter controls hold.
struct ListFilterValues {
    std::array<QString, kListFilterCount> text;   // every filter but the date
    std::optional<QDate> startDate;
    bool viewAll = false;

    QString& operator[](ListFilter f) { return text[static_cast<int>(f)]; }
    const QString& operator[](ListFilter f) const { return text[static_cast<int>(f)]; }
    // True when any filter is set (a text that is not empty, or a date).
    bool anySet() const;
};

using NamedValues = QList<QPair<QString, QVariant>>;

struct ListQuery {
    enum class Kind {
        Nothing,  // no filter set and "View all Tests" not ticked: nothing to list
        Select,   // sql with values
        Invalid,  // a filter value cannot be used: error says why
    };
    Kind kind = Kind::Nothing;
    QString sql;
    QString where;        // the conditions of sql (empty: every test)
    NamedValues values;
    QString error;
};

// The SELECT of the 29 list fields over t_KnifeTests, newest test first.
ListQuery buildListQuery(const ListFilterValues& filters);

// The field list and order clause the generated SELECTs share.
QString listFieldsText();
QString listOrderText();

} // namespace talvo
