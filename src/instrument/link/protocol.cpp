/*
 * Holds the pure text side of the tester protocol. Number fields pass a character filter before
 * cLocaleNumber converts them. A dump is cut into CR LF lines by forEachLine and handed to
 * parseLines, where a protocol-specific decoder turns each line into a DataPoint; undecodable
 * lines are counted as bad, and a "Z" line ends the dump. Prefix stripping, display shortening and
 * command splitting are separate helpers with no shared state.
 */
#include "instrument/link/protocol.h"

#include "common/numeric.h"
#include "common/number_text.h"


namespace talvo {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Decimal text (sign, digits, one point, optional exponent) in the C locale.
std::optional<double> decimalValue(QStringView text)
{
    // Anything outside digits, signs, the point and e/E is rejected before conversion, so "12,5"
    // or "0x10" give nullopt.
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.' || u == 'e' || u == 'E';
        if (!ok)
            return std::nullopt;
    }
    return cLocaleNumber(t);
}

// Splits text into CR LF-terminated lines; rest = what follows the last CR LF.
template <class F>
void forEachLine(QStringView text, F&& line, QStringView* rest)
{
    // When the callback returns false (the end mark), rest is emptied, so text after "Z" CR LF is
    // never treated as a cut-off record.
    qsizetype pos = 0;
    for (;;) {
        const qsizetype e = text.indexOf(kCrLf, pos);
        if (e < 0)
            break;
        if (!line(text.mid(pos, e - pos)))
            return void(*rest = QStringView());
        pos = e + 2;
    }
    *rest = text.mid(pos);
}

} // namespace

std::optional<std::int16_t> parseCInt16(QStringView text)
{
    const auto v = decimalValue(text);
    if (!v)
        return std::nullopt;
    return cint16(*v);
}

std::optional<double> parseDouble(QStringView text) { return decimalValue(text); }

QString stripReplyPrefixes(QString text, bool temvixProtocol)
{
    if (temvixProtocol && text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    // Each "Q" skips twelve characters, or up to the end of the text. For example, "Q" plus eleven
    // characters, then "bEhello", becomes "hello".
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char('Q'))
        i += qMin<qsizetype>(12, text.size() - i);
    while (i < text.size() && text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('g'))
        ++i;
    while (i < text.size() && text[i] == QLatin1Char('E'))
        ++i;
    text.remove(0, i);
    return text;
}

QString shownText(QStringView text, qsizetype maxChars)
{
    static const QString kCut = QStringLiteral("...");
    QString shown;
    if (text.size() <= maxChars) {
        shown = text.toString();
    } else {
        // With maxChars 50: tail = min(20, 47/2) = 20 and head = 50 - 3 - 20 = 27, which gives
        // exactly 50 characters.
        const qsizetype tail = qMin<qsizetype>(20, (maxChars - kCut.size()) / 2);
        shown = text.first(maxChars - kCut.size() - tail).toString() + kCut + text.last(tail).toString();
    }
    // Replacement happens after cutting, so the shown length is unchanged.
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return shown;
}

std::optional<DumpRecord> decodeSerialRecord(QStringView line)
{
    // Characters 0-4 hold the position and 6-10 the force; the separator at 5 is not checked.
    // "01234 00500" decodes to 12.34 mm and 0.5 kg.
    if (line.size() != 11)
        return std::nullopt;
    const auto pos = parseCInt16(line.first(5));
    const auto force = parseCInt16(line.mid(6, 5));
    if (!pos || !force)
        return std::nullopt;
    return DumpRecord{double(*pos) / 100.0, double(*force) / 1000.0};
}

namespace {

// A point from its distance and force as 32-bit floats; std::nullopt when
// either does not fit one (the record is then a bad one).
std::optional<DataPoint> dataPoint(double distance, double force)
{
    const auto d = csng(distance);
    const auto f = csng(force);
    if (!d || !f)
        return std::nullopt;
    DataPoint p;
    p.distance = *d;
    p.force = *f;
    return p;
}

QStringView skipFinishedReport(QStringView text)
{
    // A dump may begin with the finished-test report "F" CR LF.
    if (text.startsWith(QLatin1Char('F')))
        return text.mid(qMin<qsizetype>(3, text.size()));
    return text;
}

template <class Decode>
DumpParse parseLines(QStringView body, Decode&& decode)
{
    DumpParse r;
    QStringView rest;
    forEachLine(body, [&](QStringView line) {
        if (line == QLatin1String("Z")) {
            r.terminated = true;
            return false;
        }
        if (auto p = decode(line))
            r.points.push_back(*p);
        else
            ++r.badRecords;
        return true;
    }, &rest);
    // Text after the last line end that is not the end mark: a record cut off.
    if (!r.terminated && !rest.isEmpty())
        ++r.badRecords;
    return r;
}

} // namespace

DumpParse parseSerialDump(QStringView text, bool roughness)
{
    return parseLines(skipFinishedReport(text), [roughness](QStringView line) -> std::optional<DataPoint> {
        const auto rec = decodeSerialRecord(line);
        if (!rec)
            return std::nullopt;
        double force = rec->forceKg;
        if (roughness)
            force *= 4;
        // Worked example: 12.34 mm and 0.5 kg with roughness give a distance of 12340 and a force
        // of 0.5 × 4 × 1000 = 2000.
        return dataPoint(rec->positionMm * 1000.0, force * 1000.0);
    });
}

DumpParse parseTemvixDump(QStringView text)
{
    QStringView body = skipFinishedReport(text);
    // The 39-character header is skipped only when it starts the body; a shorter body becomes
    // empty.
    if (body.startsWith(QLatin1String("Transf")))
        body = body.mid(qMin<qsizetype>(39, body.size()));
    return parseLines(body, [](QStringView line) -> std::optional<DataPoint> {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            return std::nullopt;
        const auto d = parseDouble(line.first(comma));
        const auto f = parseDouble(line.mid(comma + 1));
        if (!d || !f)
            return std::nullopt;
        // The line "1.5,2.25" gives a distance of 1500 and a force of 2.25.
        return dataPoint(*d * 1000.0, *f);
    });
}

std::vector<CommandPart> splitCommand(const QString& cmd, bool temvixProtocol)
{
    // Worked example: "T5" goes as "T", then "5" after 100 ms. A one-character "T" goes as "T"
    // twice.
    if (!temvixProtocol && !cmd.isEmpty()) {
        const QChar c = cmd.front();
        if (c == QLatin1Char('T') || c == QLatin1Char('B') || c == QLatin1Char('R'))
            return {{QString(c), 0}, {QString(cmd.back()), kCommandGapMs}};
    }
    return {{cmd, 0}};
}

} // namespace talvo
