// The score tab's overlays as geometry: threshold lines and labels, zone
// labels and bands for several score ranges, and the score caption.

#include "results/score_zones.h"

#include <gtest/gtest.h>

using namespace talvo;

namespace {

// Thresholds at 8, 9 and 9.5 split the score scale into zones F, C, B and A.
const ScoreThresholds kDefault{8, 9, 9.5};

// Keeps the items of one kind in their original order.
QList<ZoneItem> itemsOf(const QList<ZoneItem>& all, ZoneItem::Kind kind)
{
    QList<ZoneItem> out;
    for (const ZoneItem& i : all)
        if (i.kind == kind)
            out << i;
    return out;
}

QString zoneTexts(const QList<ZoneItem>& all)
{
    QStringList out;
    for (const ZoneItem& i : itemsOf(all, ZoneItem::Kind::ZoneLabel))
        out << QStringLiteral("%1@%2").arg(i.text.trimmed()).arg(i.from.y());
    return out.join(QLatin1Char(','));
}

QList<double> lineLevels(const QList<ZoneItem>& all)
{
    QList<double> out;
    for (const ZoneItem& i : itemsOf(all, ZoneItem::Kind::ThresholdLine))
        out << i.from.y();
    return out;
}

} // namespace

TEST(ScoreZones, LinesAndZoneLabelsForSeveralScoreRanges)
{
    struct Case {
        double yMin, yMax;
        QList<double> lines;
        QString zones;
    };
    // A zone label sits at the middle of the visible part of its zone. For 5..10, zone F runs 5..8
    // and its label sits at 6.5. For 8.6..9.4, zone C is clipped to 8.6..9 and its label sits at
    // 8.8. A line is drawn only when its threshold lies inside the range, edges included. So 2..8
    // keeps the line at 8, and 8..9 keeps both lines but only Zone C.
    const Case cases[] = {
        {5, 10, {8, 9, 9.5}, "Zone F@6.5,Zone C@8.5,Zone B@9.25,Zone A@9.75"},
        {8.6, 9.4, {9}, "Zone C@8.8,Zone B@9.2"},
        {9.6, 10, {}, "Zone A@9.8"},
        {0, 7, {}, "Zone F@3.5"},
        {2, 8, {8}, "Zone F@5"},
        {8, 9, {8, 9}, "Zone C@8.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.yMin).arg(c.yMax).toStdString());
        const QList<ZoneItem> items = scoreZoneItems(kDefault, QStringLiteral("Sharpness"), 0, 100, c.yMin, c.yMax);
        EXPECT_EQ(lineLevels(items), c.lines);
        EXPECT_EQ(zoneTexts(items), c.zones);
    }
}

TEST(ScoreZones, PlacesAcrossTheXRange)
{
    // The x range is 10..110, 100 wide. The line runs from 2% in (12) to 98% (108). The threshold
    // label sits at the middle (60) and the zone label at 90% (100).
    const QList<ZoneItem> items = scoreZoneItems(kDefault, QStringLiteral("Wear"), 10, 110, 5, 10);
    const ZoneItem line = itemsOf(items, ZoneItem::Kind::ThresholdLine).first();
    EXPECT_DOUBLE_EQ(line.from.x(), 12);    // 2 % in
    EXPECT_DOUBLE_EQ(line.to.x(), 108);     // 98 %
    EXPECT_DOUBLE_EQ(itemsOf(items, ZoneItem::Kind::ThresholdLabel).first().from.x(), 60);
    EXPECT_DOUBLE_EQ(itemsOf(items, ZoneItem::Kind::ZoneLabel).first().from.x(), 100);
}

TEST(ScoreZones, ThresholdLabelsFollowTheKind)
{
    auto labels = [](const char* kind, double yMin = 5, double yMax = 10) {
        QStringList out;
        for (const ZoneItem& i : itemsOf(scoreZoneItems(kDefault, QString::fromLatin1(kind), 0, 1, yMin, yMax),
                                         ZoneItem::Kind::ThresholdLabel))
            out << i.text;
        return out;
    };
    const QStringList sharp{QStringLiteral(" Sharp "), QStringLiteral(" Very Sharp "),
                            QStringLiteral(" Extremely Sharp ")};
    const QStringList smooth{QStringLiteral(" Smooth "), QStringLiteral(" Very Smooth "),
                             QStringLiteral(" Extremely Smooth ")};
    EXPECT_EQ(labels("Sharpness"), sharp);
    EXPECT_EQ(labels("Wear"), sharp);
    EXPECT_EQ(labels("Roughness"), smooth);
    EXPECT_EQ(labels("Grip"), smooth);
    // Cadence gets no threshold labels, but it still gets every line and zone label.
    EXPECT_TRUE(labels("Cadence").isEmpty());
    // Only threshold 9 lies within 8.6..9.4, so only its label is produced.
    EXPECT_EQ(labels("Sharpness", 8.6, 9.4), QStringList{QStringLiteral(" Very Sharp ")});
    // Cadence: lines and zone labels all the same.
    const QList<ZoneItem> cadence = scoreZoneItems(kDefault, QStringLiteral("Cadence"), 0, 1, 5, 10);
    EXPECT_EQ(itemsOf(cadence, ZoneItem::Kind::ThresholdLine).size(), 3);
    EXPECT_EQ(itemsOf(cadence, ZoneItem::Kind::ZoneLabel).size(), 4);
}

TEST(ScoreZones, OtherThresholdsMoveTheZones)
{
    const ScoreThresholds t{6, 7, 9};
    const QList<ZoneItem> items = scoreZoneItems(t, QStringLiteral("Sharpness"), 0, 1, 5, 10);
    EXPECT_EQ(lineLevels(items), (QList<double>{6, 7, 9}));
    // Zone F runs 5..6 and its label sits at 5.5. Zone B runs 7..9 and its label sits at 8. Zone A
    // runs 9..10 and its label sits at 9.5.
    EXPECT_EQ(zoneTexts(items), QStringLiteral("Zone F@5.5,Zone C@6.5,Zone B@8,Zone A@9.5"));
}

TEST(ScoreZones, BandsAboveAndBelowTheFirstThreshold)
{
    struct Case {
        double yMin, yMax;
        bool upper, lower;
        double upperFrom, upperTo, lowerFrom, lowerTo;
    };
    // The upper band runs from the first threshold (8) to the top of the range, and the lower band
    // runs from the bottom up to 8. Each band is clipped to the range and left out when nothing of
    // it is visible.
    const Case cases[] = {
        {5, 10, true, true, 8, 10, 5, 8},
        {9.6, 10, true, false, 9.6, 10, 0, 0},
        {2, 7, false, true, 0, 0, 2, 7},
        {5, 14, true, true, 8, 10, 5, 8},    // the score scale ends at 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.yMin).arg(c.yMax).toStdString());
        const QList<ZoneItem> bands = scoreBandItems(8, true, 0, 50, c.yMin, c.yMax);
        const QList<ZoneItem> upper = itemsOf(bands, ZoneItem::Kind::UpperBand);
        const QList<ZoneItem> lower = itemsOf(bands, ZoneItem::Kind::LowerBand);
        ASSERT_EQ(upper.size(), c.upper ? 1 : 0);
        ASSERT_EQ(lower.size(), c.lower ? 1 : 0);
        if (c.upper) {
            EXPECT_DOUBLE_EQ(upper[0].from.y(), c.upperFrom);
            EXPECT_DOUBLE_EQ(upper[0].to.y(), c.upperTo);
            EXPECT_DOUBLE_EQ(upper[0].to.x(), 50);
        }
        if (c.lower) {
            EXPECT_DOUBLE_EQ(lower[0].from.y(), c.lowerFrom);
            EXPECT_DOUBLE_EQ(lower[0].to.y(), c.lowerTo);
        }
    }
}

TEST(ScoreCaption, MeanMinAndMaxCountOnlyTheTickedTests)
{
    RecordArray ticked(5);
    ticked[1].score = 7.5f;
    ticked[2].score = 8.25f;
    ticked[3].score = 9.0f;
    // Records start at index 1. With a count of 3, the mean is (7.5 + 8.25 + 9) / 3 = 8.25, and
    // the 9.9 in record 4 is left out.
    ticked[4].score = 9.9f;   // the comparison test behind the three ticked ones
    const TickedScores s = tickedScores(ticked, 3);
    EXPECT_EQ(s.count, 3);
    EXPECT_FLOAT_EQ(s.mean, 8.25f);
    EXPECT_FLOAT_EQ(s.min, 7.5f);
    EXPECT_FLOAT_EQ(s.max, 9.0f);
    // The mean is rounded to two decimals, halves away from zero.
    RecordArray two(3);
    two[1].score = 8.0f;
    two[2].score = 8.25f;
    // (8 + 8.25) / 2 = 8.125, which rounds to 8.13.
    EXPECT_FLOAT_EQ(tickedScores(two, 2).mean, 8.13f);
    // A count beyond the records is held to them.
    EXPECT_EQ(tickedScores(two, 9).count, 2);
    EXPECT_EQ(tickedScores(RecordArray(2), 0).count, 0);
}

TEST(ScoreCaption, Text)
{
    const QString label = QStringLiteral("Overall Score");
    // With minimum and maximum wanted and more than one test, the caption gains a second line. 9.0
    // prints as "9".
    EXPECT_EQ(scoreCaptionText(label, 8.25f, true, 3, 7.5f, 9.0f),
              QStringLiteral("Overall Score: 8.25\r\n (Min = 7.5, Max = 9) "));
    EXPECT_EQ(scoreCaptionText(label, 8.25f, false, 3, 7.5f, 9.0f), QStringLiteral("Overall Score: 8.25"));
    // One ticked test: no minimum and maximum even when they are wanted.
    EXPECT_EQ(scoreCaptionText(label, 7.1f, true, 1, 7.1f, 7.1f), QStringLiteral("Overall Score: 7.1"));
}
