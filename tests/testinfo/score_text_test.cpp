// How a stored score shows in the score box: as the 32-bit number it was
// saved as, not with the digits a double adds.

#include "testinfo/testinfo_store.h"

#include <gtest/gtest.h>

using talvo::scoreText;

TEST(ScoreText, StoredValuesShowAsSavedNumbers)
{
    struct Case {
        QVariant stored;
        QString shown;
    };
    const Case cases[] = {
        {QVariant(8.25), QStringLiteral("8.25")},
        {QVariant(double(8.1f)), QStringLiteral("8.1")},          // a Single read back as a double
        {QVariant(double(7.123456f)), QStringLiteral("7.123456")},
        {QVariant(0.0), QStringLiteral("0")},
        {QVariant(10), QStringLiteral("10")},
        {QVariant(QStringLiteral("9.5")), QStringLiteral("9.5")},   // numeric text
        {QVariant(QStringLiteral("n/a")), QStringLiteral("n/a")},   // any other text as it is
        {QVariant(QStringLiteral("")), QString()},
        {QVariant(), QString()},                                   // null
    };
    for (const Case& c : cases)
        EXPECT_EQ(scoreText(c.stored), c.shown) << c.stored.toString().toStdString();
}
