#pragma once
// The results list's 29 columns: the t_KnifeTests field each one shows (in the
// order of the list's SELECT) and where its caption comes from.

#include <QString>

#include <array>

namespace talvo {

inline constexpr int kTestListColumnCount = 29;

enum class CaptionSource {
    Fixed,        // a caption of its own, set by every header update
    FieldLabel,   // the caption of an entry label or box (translated with the language)
    CustomLabel,  // the caption of a renamable label: its setting CustomLabel1..9
    Design,       // the caption it was made with; header updates leave it alone
};

struct TestListColumn {
    const char* field;         // t_KnifeTests column
    CaptionSource source;
    const char* caption;       // Fixed/Design: the caption; FieldLabel: the label's English caption
    const char* control;       // FieldLabel/CustomLabel: the label (lbl_date, lbl_4, chk_ignoretip ...)
    const char* labelKey;      // CustomLabel: the setting that holds the caption
};

const std::array<TestListColumn, kTestListColumnCount>& testListColumns();

// Zero-based column of a field (case ignored, as SQL names are); -1 when none.
int testListColumnOfField(const QString& field);

// The English caption of a column, as the list is made with.
QString designCaption(int column);

} // namespace talvo
