// The pure pieces of the tester protocol: number fields, prefixes, dump
// records, dumps and the way commands go on the line.
#include "instrument/link/protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace talvo;

namespace {

// A case with no expected value is text the parser must refuse.
struct IntCase {
    const char* text;
    std::optional<int> expected;
};

// The cases show that spaces on either side are trimmed and a leading '+' is taken. Halves round
// to even, so "2.5" gives 2, "3.5" gives 4 and "-2.5" gives -2. Anything outside -32768..32767,
// blank, or holding another character gives no value.
TEST(ParseCInt16, TrimsRoundsHalvesToEvenAndKeepsTheRange)
{
    const IntCase cases[] = {
        {"01234", 1234}, {"00250", 250}, {"-0050", -50}, {" 1234", 1234}, {"12   ", 12},
        {"+0042", 42}, {"00000", 0}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"0.49", 0},
        {"32767", 32767}, {"-32768", -32768}, {"32768", std::nullopt}, {"-32769", std::nullopt},
        {"99999", std::nullopt}, {"", std::nullopt}, {"     ", std::nullopt}, {"00x50", std::nullopt},
        {"12a", std::nullopt}, {"--1", std::nullopt}, {"1,5", std::nullopt}, {"inf", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto r = parseCInt16(QString::fromLatin1(c.text));
        if (c.expected) {
            ASSERT_TRUE(r.has_value()) << c.text;
            EXPECT_EQ(*r, *c.expected) << c.text;
        } else {
            // On a wrong success the message shows the value returned, and 0 when there was none.
            EXPECT_FALSE(r.has_value()) << c.text << " gave " << (r ? *r : 0);
        }
    }
}

// Each record is two five-character fields with any one character between them. The position is
// read in hundredths of a millimetre and the force in thousandths of a kilogram, so "01234,00250"
// gives 12.34 mm and 0.25 kg.
TEST(DecodeSerialRecord, FieldsArePositionInHundredthsAndForceInThousandths)
{
    struct Case {
        const char* line;
        bool ok;
        double mm, kg;
    };
    // Only the eleven-character shape is taken. "0123,00250" is one short, and "99999" is five
    // digits but fails the 16-bit range of the field parser.
    const Case cases[] = {
        {"01234,00250", true, 12.34, 0.25},
        {"-0050,00250", true, -0.5, 0.25},
        {"00000 -0100", true, 0.0, -0.1},   // any separator character
        {"32767,32767", true, 327.67, 32.767},
        {"0123,00250", false, 0, 0},       // one short
        {"012345,00250", false, 0, 0},     // one long
        {"01234,00x50", false, 0, 0},      // not a number
        {"0123a,00250", false, 0, 0},
        {"99999,00250", false, 0, 0},      // outside 16 bits
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto r = decodeSerialRecord(QString::fromLatin1(c.line));
        ASSERT_EQ(r.has_value(), c.ok) << c.line;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r->positionMm, c.mm) << c.line;
            EXPECT_DOUBLE_EQ(r->forceKg, c.kg) << c.line;
        }
    }
}

// The cases show the order: twelve-character Q blocks go first, repeatedly, then letters a to g,
// then E. So in "EaTal" the E goes and the "a" behind it stays. A leading newline is dropped only
// for the Temvix.
TEST(StripReplyPrefixes, RemovesQBlocksThenAToGThenE)
{
    struct Case {
        const char* in;
        bool temvix;
        const char* out;
    };
    // "Q12345678901" is Q plus eleven characters; two such blocks go and leave "Tal\r\n". "Qshort"
    // is shorter than a block and leaves an empty string.
    const Case cases[] = {
        {"Talvo auto\r\n", false, "Talvo auto\r\n"},
        {"QABCDEFGHIJKTalvo\r\n", false, "Talvo\r\n"},
        {"Q12345678901Q12345678901Tal\r\n", false, "Tal\r\n"},
        {"abgTal\r\n", false, "Tal\r\n"},
        {"EETal\r\n", false, "Tal\r\n"},
        {"QxxxxxxxxxxxcEETal\r\n", false, "Tal\r\n"},
        {"EaTal\r\n", false, "aTal\r\n"},      // E comes last: "a" after it stays
        {"hTal\r\n", false, "hTal\r\n"},       // h is not a prefix
        {"Qshort", false, ""},                 // a short Q block: the parser still returns
        {"\nDat 1\r\n", true, "Dat 1\r\n"},
        {"\nDat 1\r\n", false, "\nDat 1\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripReplyPrefixes(QString::fromLatin1(c.in), c.temvix), QString::fromLatin1(c.out)) << c.in;
}

// For T, B and R on the other testers, the first character goes at once and the last follows 100
// ms later. A one-character command is thus sent twice, and "B12" loses its middle "1". Every
// other command, lowercase "t" and any Temvix command go whole as one part.
TEST(SplitCommand, TBRGoAsFirstAndLastCharacterAPauseApart)
{
    struct Case {
        const char* cmd;
        bool temvix;
        // Each part is the text sent and the pause in milliseconds before it.
        std::vector<std::pair<const char*, int>> parts;   // text, gap in ms before it
    };
    const Case cases[] = {
        {"T3", false, {{"T", 0}, {"3", 100}}},
        {"T", false, {{"T", 0}, {"T", 100}}},
        {"R", false, {{"R", 0}, {"R", 100}}},
        {"B12", false, {{"B", 0}, {"2", 100}}},   // middle characters are not sent
        {"D", false, {{"D", 0}}},
        {"V", false, {{"V", 0}}},
        {"0", false, {{"0", 0}}},
        {"2", false, {{"2", 0}}},
        {"R100M20T", true, {{"R100M20T", 0}}},
        {"t", false, {{"t", 0}}},
    };
    for (const auto& c : cases) {
        const auto parts = splitCommand(QString::fromLatin1(c.cmd), c.temvix);
        // The counts must match before the parts are read by index.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.cmd;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].text, QString::fromLatin1(c.parts[i].first)) << c.cmd;
            EXPECT_EQ(parts[i].delayMs, c.parts[i].second) << c.cmd;
        }
    }
}

// Both fields are kept as thousandths. "01234" is 12.34 mm and gives a distance of 12340, while
// "00250" gives a force of 250.
TEST(ParseSerialDump, RecordsBecomePointsTimesAThousand)
{
    const QString dump = QStringLiteral("01234,00250\r\n-0050,01000\r\n00000,-0020\r\nZ\r\n");
    const DumpParse r = parseSerialDump(dump, false);
    EXPECT_FALSE(r.bad());
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_FLOAT_EQ(r.points[0].distance, 12340.0f);
    EXPECT_FLOAT_EQ(r.points[0].force, 250.0f);
    EXPECT_FLOAT_EQ(r.points[1].distance, -500.0f);
    EXPECT_FLOAT_EQ(r.points[1].force, 1000.0f);
    EXPECT_FLOAT_EQ(r.points[2].force, -20.0f);

    // The roughness flag multiplies the force by four, so 250 becomes 1000.
    const DumpParse rough = parseSerialDump(dump, true);
    EXPECT_FLOAT_EQ(rough.points[0].force, 1000.0f);
    EXPECT_FLOAT_EQ(rough.points[0].distance, 12340.0f);   // only the force is scaled

    // A leading "F" CR LF changes nothing.
    const DumpParse withF = parseSerialDump(QStringLiteral("F\r\n") + dump, false);
    ASSERT_EQ(withF.points.size(), 3u);
    EXPECT_FLOAT_EQ(withF.points[2].distance, 0.0f);
    EXPECT_FALSE(withF.bad());
}

// The Z line alone ends a complete dump, so a dump with no records is not bad.
TEST(ParseSerialDump, EmptyDumpIsGoodAndHasNoPoints)
{
    for (const char* d : {"Z\r\n", "F\r\nZ\r\n"}) {
        const DumpParse r = parseSerialDump(QString::fromLatin1(d), false);
        EXPECT_TRUE(r.points.empty()) << d;
        EXPECT_FALSE(r.bad()) << d;
    }
}

// A damaged record is counted in badRecords and left out of the points. A dump without its Z line
// is bad even with no damaged record, as the last case shows. In "missing CR LF" the two joined
// records make one bad line, leaving one good point.
TEST(ParseSerialDump, MalformedRecordsAreCountedNeverFilledFromTheirNeighbour)
{
    struct Case {
        const char* name;
        const char* dump;
        std::size_t good;
        int bad;
        bool terminated;
    };
    const Case cases[] = {
        {"wrong length", "01000,02000\r\n0110,02100\r\n01200,02200\r\nZ\r\n", 2, 1, true},
        {"missing CR LF", "01000,02000\r\n01100,0210001200,02200\r\nZ\r\n", 1, 1, true},
        {"not a number", "01000,02000\r\n01100,02x00\r\n01200,02200\r\nZ\r\n", 2, 1, true},
        {"out of range", "01000,02000\r\n01100,40000\r\nZ\r\n", 1, 1, true},
        {"cut off in a record", "01000,02000\r\n01100,02", 1, 1, false},
        {"cut off after a record", "01000,02000\r\n", 1, 0, false},
    };
    for (const auto& c : cases) {
        const DumpParse r = parseSerialDump(QString::fromLatin1(c.dump), false);
        EXPECT_TRUE(r.bad()) << c.name;
        EXPECT_EQ(r.points.size(), c.good) << c.name;
        EXPECT_EQ(r.badRecords, c.bad) << c.name;
        EXPECT_EQ(r.terminated, c.terminated) << c.name;
        // 2100 is the force only the damaged record carries.
        for (const auto& p : r.points)
            EXPECT_NE(p.force, 2100.0f) << c.name;   // the damaged record's value never appears
    }
    // The good record after a damaged one keeps its own values.
    const DumpParse r = parseSerialDump(QStringLiteral("01000,02000\r\n01100,02x00\r\n01200,02200\r\nZ\r\n"), false);
    // The second point is the third record, "01200,02200", giving 12000 and 2200 and nothing taken
    // from the damaged one.
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_FLOAT_EQ(r.points[1].distance, 12000.0f);
    EXPECT_FLOAT_EQ(r.points[1].force, 2200.0f);
}

TEST(ParseTemvixDump, HeaderIsSkippedAndForceKeptAsReceived)
{
    const QString header = QStringLiteral("Transfer of recorded data follows....\r\n");
    // The header is 39 characters long; the parse skips it before the first record.
    ASSERT_EQ(header.size(), 39);
    // Temvix fields are decimal numbers. The distance in millimetres is times 1000 ("0.5" gives
    // 500), and the force is kept as sent.
    const DumpParse r = parseTemvixDump(header + QStringLiteral("0.5,123.25\r\n1.25,7\r\nZ\r\n"));
    EXPECT_FALSE(r.bad());
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_FLOAT_EQ(r.points[0].distance, 500.0f);
    EXPECT_FLOAT_EQ(r.points[0].force, 123.25f);
    EXPECT_FLOAT_EQ(r.points[1].distance, 1250.0f);
    EXPECT_FLOAT_EQ(r.points[1].force, 7.0f);

    // A semicolon separator and an "x" force each make one bad record; only "2,3" is kept, as
    // distance 2000.
    const DumpParse bad = parseTemvixDump(header + QStringLiteral("0.5;123\r\n1,x\r\n2,3\r\nZ\r\n"));
    EXPECT_EQ(bad.badRecords, 2);
    ASSERT_EQ(bad.points.size(), 1u);
    EXPECT_FLOAT_EQ(bad.points[0].distance, 2000.0f);
}

TEST(ParseTemvixDump, ValuesBeyondASingleAreBadRecords)
{
    // A 32-bit float holds up to about 3.4e38; the distance is multiplied by
    // 1000 before it is held.
    struct Case {
        const char* line;
        bool good;
    };
    // Thirty-eight nines is about 1e38, which fits a float; thirty-nine is about 1e39, which does
    // not.
    const std::string nines38(38, '9'), nines39(39, '9');
    const Case cases[] = {
        {"1,1", true},
        {"0.5,340000000000000000000000000000000000000", true},    // 3.4e38 fits
        {"0.5,350000000000000000000000000000000000000", false},   // 3.5e38 does not
        {"340000000000000000000000000000000000,1", true},          // 3.4e35 mm: 3.4e38 held
        {"350000000000000000000000000000000000,1", false},
        {"1,-350000000000000000000000000000000000000", false},
        {"1,1e39", false},
        {"1,1e400", false},
        {"1,1e-50", true},                                          // underflows to 0
    };
    const QString header = QStringLiteral("Transfer of recorded data follows....\r\n");
    for (const auto& c : cases) {
        // Each case line is followed by a good "2,3" record, so a refused line leaves exactly one
        // bad record and one point.
        const DumpParse r = parseTemvixDump(header + QString::fromLatin1(c.line) + QStringLiteral("\r\n2,3\r\nZ\r\n"));
        EXPECT_EQ(r.badRecords, c.good ? 0 : 1) << c.line;
        EXPECT_EQ(r.bad(), !c.good) << c.line;
        // No value may become infinite on the way in; too large a value must be refused instead.
        for (const DataPoint& p : r.points) {
            EXPECT_TRUE(std::isfinite(p.distance) && std::isfinite(p.force)) << c.line;
        }
    }
    // A force of 38 nines (about 1e38) fits; one of 39 nines does not.
    const auto force = [&](const std::string& digits) {
        // The force under test is the dump's only record.
        return parseTemvixDump(header + QStringLiteral("1,") + QString::fromStdString(digits) + QStringLiteral("\r\nZ\r\n"));
    };
    // The 38-nine force fits and the dump is good; the 39-nine force overflows and the dump is
    // bad.
    EXPECT_FALSE(force(nines38).bad());
    EXPECT_TRUE(force(nines39).bad());
}

} // namespace
