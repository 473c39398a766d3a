/*
 * Holds the fixed table of the list's 29 columns and answers lookups on it: the whole table, the
 * column of a field name, and the design caption of a column. Each entry pairs a t_KnifeTests
 * field with where its caption comes from, and the array index is the zero-based column
 * everywhere. Column c here is column c of the model, which takes its first captions from
 * designCaption before any header update renames them.
 */
#include "results/results_list_columns.h"

namespace talvo {

namespace {

using S = CaptionSource;

// clang-format off
constexpr std::array<TestListColumn, kTestListColumnCount> kColumns{{
    {"TestID",          S::Fixed,       "Test ID",         nullptr,             nullptr},
    {"TestDate",        S::FieldLabel,  "Date",            "lbl_date",          nullptr},
    {"TestTime",        S::FieldLabel,  "Time",            "lbl_time",          nullptr},
    {"PersonID",        S::FieldLabel,  "Person",          "lbl_personID",      nullptr},
    {"KnifeID",         S::FieldLabel,  "Blade",           "lbl_knifeID",       nullptr},
    {"Score",           S::FieldLabel,  "Score",           "lbl_score",         nullptr},
    {"PlantID",         S::CustomLabel, "Plant",           "lbl_4",             "CustomLabel4"},
    {"KnifeCond",       S::FieldLabel,  "Blade Condition", "lbl_knifecond",     nullptr},
    {"DepartID",        S::CustomLabel, "Department",      "lbl_3",             "CustomLabel3"},
    {"TaskID",          S::CustomLabel, "Task",            "lbl_1",             "CustomLabel1"},
    {"SpeciesID",       S::CustomLabel, "Species",         "lbl_2",             "CustomLabel2"},
    {"Referredby",      S::CustomLabel, "Referred by",     "lbl_referred",      "CustomLabel9"},
    {"TroubleTask",     S::CustomLabel, "Trouble Task",    "lbl_5",             "CustomLabel5"},
    {"GrindMethod",     S::CustomLabel, "Grind Method",    "lbl_6",             "CustomLabel6"},
    {"StoneMethod",     S::CustomLabel, "Stone Method",    "lbl_7",             "CustomLabel7"},
    {"SteelMethod",     S::CustomLabel, "Steel Method",    "lbl_8",             "CustomLabel8"},
    {"IgnorePeak",      S::FieldLabel,  "Ignore Tip",      "chk_ignoretip",     nullptr},
    {"TestMemo",        S::FieldLabel,  "Memo",            "lbl_testmemo",      nullptr},
    {"DeviceModelUsed", S::FieldLabel,  "Device Model",    "lbl_defaultdevice", nullptr},
    {"TestRef",         S::Fixed,       "Test Type",       nullptr,             nullptr},
    {"AcceptDecision",  S::Fixed,       "Decision",        nullptr,             nullptr},
    {"AcceptLimitHigh", S::Design,      "High Limit",      nullptr,             nullptr},
    {"TestType",        S::Fixed,       "Test Mode",       nullptr,             nullptr},
    {"ScoreType",       S::FieldLabel,  "Score Type",      "Lbl_ScoreType",     nullptr},
    {"MaxForce",        S::Fixed,       "Max Force",       nullptr,             nullptr},
    {"AvgForce",        S::Fixed,       "Avg Force",       nullptr,             nullptr},
    {"PreLoadForce",    S::Design,      "Preload Force",   nullptr,             nullptr},
    {"TipScore",        S::Design,      "Tip Score",       nullptr,             nullptr},
    {"NonTipScore",     S::Design,      "Non-Tip Score",   nullptr,             nullptr},
}};
// clang-format on

} // namespace

// Every call returns the same static table, and callers index it by zero-based column.
const std::array<TestListColumn, kTestListColumnCount>& testListColumns() { return kColumns; }

int testListColumnOfField(const QString& field)
{
    // A linear scan over the 29 entries in column order. "testid" or "TESTID" from a typed SELECT
    // finds column 0, and an unknown name such as "Foo" falls through to -1.
    for (int c = 0; c < kTestListColumnCount; ++c)
        if (field.compare(QLatin1String(kColumns[c].field), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString designCaption(int column)
{
    // A negative column, or one of 29 and above, gives an empty caption instead of reading past
    // the array.
    if (column < 0 || column >= kTestListColumnCount)
        return {};
    // FieldLabel and CustomLabel columns also give the English text stored in the table. Column 6
    // gives "Plant" even when its renamable label has been captioned otherwise.
    return QString::fromLatin1(kColumns[column].caption);
}

} // namespace talvo
