// The bytes of values in the export files: Windows-1252, one line per record,
// the plain number forms, the fixed date and time forms.

#include "export/export_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace talvo;

namespace {

// Copies by size, so embedded zero bytes stay in the comparison.
std::string bytes(const QByteArray& b) { return std::string(b.constData(), std::size_t(b.size())); }

TEST(ExportText, TextBecomesWindows1252WithAQuestionMarkForWhatItLacks)
{
    const struct {
        QString text;
        std::string expected;
    } cases[] = {
        {QStringLiteral("plain ASCII ~"), "plain ASCII ~"},
        {QStringLiteral("Caf\u00e9 \u00ff\u00a0"), "Caf\xe9 \xff\xa0"},
        {QStringLiteral("\u20ac \u2018\u2019\u201c\u201d \u2026 \u0152\u0153 \u0178 \u2122"),
         "\x80 \x91\x92\x93\x94 \x85 \x8c\x9c \x9f \x99"},
        {QStringLiteral("\u03a9 \u4e2d \u0100"), "? ? ?"},
        {QStringLiteral("a\U0001F600b"), "a?b"},   // one character, one "?"
    };
    // No input contains a literal '?', so fitsWindows1252 must be true exactly when the output has
    // no '?'; the character outside the Basic Multilingual Plane is two UTF-16 units in QString
    // but gives a single '?'.
    for (const auto& c : cases) {
        EXPECT_EQ(bytes(toWindows1252(c.text)), c.expected) << c.text.toStdString();
        EXPECT_EQ(fitsWindows1252(c.text), c.expected.find('?') == std::string::npos) << c.text.toStdString();
    }
}

// A CR LF pair becomes one blank, but every other break character becomes its own blank, so two
// LFs give two blanks and a lone CR or LF gives one.
TEST(ExportText, ATabOrALineBreakInAFieldIsOneBlank)
{
    const struct {
        QString text;
        std::string expected;
    } cases[] = {
        {QStringLiteral("a\tb"), "a b"},
        {QStringLiteral("a\r\nb"), "a b"},
        {QStringLiteral("a\rb\nc"), "a b c"},
        {QStringLiteral("a\n\nb"), "a  b"},
        {QStringLiteral("a\u2028b\u0085c\vd\fe"), "a b c d e"},
        {QStringLiteral("\r\n"), " "},
        {QStringLiteral("l'\u00e9quipe"), "l'\xe9quipe"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        appendFieldText(out, c.text);
        EXPECT_EQ(bytes(out), c.expected);
    }
}

// Singles keep at most 7 significant digits, so 1234567.5 rounds to 1234568; an eighth integer
// digit or a value as small as 1e-5 switches to exponent form with a signed two-digit exponent.
// Negative zero prints as "0".
TEST(ExportText, NumbersTakeThePlainFormsOfTheirTypes)
{
    const struct {
        float value;
        const char* expected;
    } singles[] = {
        {0.0f, "0"},          {-0.0f, "0"},         {8.25f, "8.25"},     {0.1f, "0.1"},
        {-12.0f, "-12"},      {3.456f, "3.456"},    {1234567.5f, "1234568"}, {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"}, {1e-5f, "1E-05"}, {2.0f / 3.0f, "0.6666667"}, {-2.0055f, "-2.0055"},
        {36000.0f, "36000"},
    };
    for (const auto& c : singles)
        EXPECT_EQ(singleText(c.value).toStdString(), c.expected) << c.value;
    // Doubles keep up to 15 significant digits, so 1/3 gives fifteen threes.
    EXPECT_EQ(doubleText(386.812345678912).toStdString(), "386.812345678912");
    EXPECT_EQ(doubleText(1.0 / 3.0).toStdString(), "0.333333333333333");
    EXPECT_EQ(doubleText(8.1875).toStdString(), "8.1875");
    EXPECT_EQ(doubleText(-0.0).toStdString(), "0");
    QByteArray out;
    // The most negative int64, whose magnitude does not fit in an int64, is written in full.
    appendInteger(out, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(bytes(out), "-9223372036854775808");
}

TEST(ExportText, StoredValuesAreWrittenAsTheirColumnsHoldThem)
{
    const struct {
        QVariant value;
        StoredKind kind;
        std::string expected;
    } cases[] = {
        {QVariant(), StoredKind::Single, ""},
        {QVariant(QMetaType(QMetaType::QString)), StoredKind::Text, ""},
        {QVariant(5.5), StoredKind::Single, "5.5"},
        {QVariant(3.4560000896453857), StoredKind::Single, "3.456"},
        {QVariant(qlonglong(9)), StoredKind::Single, "9"},
        {QVariant(QStringLiteral("8,25")), StoredKind::Single, "8,25"},   // a damaged row, as stored
        {QVariant(qlonglong(152)), StoredKind::Integer, "152"},
        {QVariant(12.5), StoredKind::Number, "12.5"},
        {QVariant(qlonglong(-250)), StoredKind::Number, "-250"},
        {QVariant(2000.0), StoredKind::Number, "2000"},
        {QVariant(QStringLiteral("2016-03-05")), StoredKind::Date, "3/5/2016"},
        {QVariant(QStringLiteral("2016-11-17")), StoredKind::Date, "11/17/2016"},
        {QVariant(QStringLiteral("soon")), StoredKind::Date, "soon"},
        {QVariant(QStringLiteral("15:07:09")), StoredKind::Time, "3:07:09 PM"},
        {QVariant(QStringLiteral("00:00:01")), StoredKind::Time, "12:00:01 AM"},
        {QVariant(QStringLiteral("12:30:00")), StoredKind::Time, "12:30:00 PM"},
        {QVariant(QStringLiteral("late")), StoredKind::Time, "late"},
        {QVariant(qlonglong(3)), StoredKind::Text, "3"},
        {QVariant(QStringLiteral("a\tb")), StoredKind::Text, "a b"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        appendStoredValue(out, c.value, c.kind);
        EXPECT_EQ(bytes(out), c.expected) << c.value.toString().toStdString();
    }
}

TEST(ExportText, ALineSeparatesItsFieldsAndEndsWithCrLf)
{
    ExportLine tabbed;
    // Fields are joined with a tab by default or with the given character; empty() adds a field
    // with no text, text() blanks its own tab, and finish() ends the line with CR LF.
    tabbed.latin("A").text(QStringLiteral("b\tc")).empty().integer(-3).single(0.5f).real(0.25);
    EXPECT_EQ(bytes(tabbed.finish()), "A\tb c\t\t-3\t0.5\t0.25\r\n");
    // After clear() the next field starts a fresh line with no leading separator.
    tabbed.clear();
    EXPECT_EQ(bytes(tabbed.latin("x").finish()), "x\r\n");
    ExportLine commas(',');
    EXPECT_EQ(bytes(commas.integer(1).single(18.5f).empty().finish()), "1,18.5,\r\n");
}

} // namespace
