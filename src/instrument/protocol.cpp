/*
 * Parses the tester's replies and data dumps and splits outgoing commands. Numbers are read as
 * C-locale decimals after a character check; dump bodies are cut into CR LF lines up to the "Z"
 * end mark, and each line is decoded by the serial or Temvix record format, with undecodable lines
 * and a cut-off tail counted as bad records.
 */
#include "protocol.h"

#include "common/numeric.h"
#include "common/number_text.h"


namespace talvo {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Decimal text (sign, digits, one point, optional exponent) in the C locale.
std::optional<double> decimalValue(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits, signs, the point and exponent letters pass; cLocaleNumber then decides whether
    // their order makes a number.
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
    qsizetype pos = 0;
    for (;;) {
        const qsizetype e = text.indexOf(kCrLf, pos);
        if (e < 0)
            break;
        // A false return from line stops the split and leaves rest empty, so text after the end
        // mark is not counted as a cut-off record.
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
    qsizetype i = 0;
    // Each "Q" prefix goes with the 11 characters after it (fewer at the end of the text); then
    // any letters a to g, then any "E" characters.
    while (i < text.size() && text[i] == QLatin1Char('Q'))
        i += qMin<qsizetype>(12, text.size() - i);
    while (i < text.size() && text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('g'))
        ++i;
    while (i < text.size() && text[i] == QLatin1Char('E'))
        ++i;
    text.remove(0, i);
    return text;
}

std::optional<DumpRecord> decodeSerialRecord(QStringView line)
{
    // Position is the first five characters, force the last five, and the character between is not
    // checked: "01234 05000" gives 12.34 mm and 5 kg.
    if (line.size() != 11)
        return std::nullopt;
    const auto pos = parseCInt16(line.first(5));
    const auto force = parseCInt16(line.mid(6, 5));
    if (!pos || !force)
        return std::nullopt;
    return DumpRecord{double(*pos) / 100.0, double(*force) / 1000.0};
}

namespace {

// Drops "F" and the two characters after it, or as many of them as there are.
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
        DataPoint p;
        double force = rec->forceKg;
        // Roughness forces are four times the recorded value; both values are then scaled by 1000,
        // so 12.34 mm becomes a Distance of 12340.
        if (roughness)
            force *= 4;
        p.Distance = float(rec->positionMm * 1000.0);
        p.Force = float(force * 1000.0);
        return p;
    });
}

DumpParse parseTemvixDump(QStringView text)
{
    QStringView body = skipFinishedReport(text);
    // A leading "Transf" header is dropped as its first 39 characters.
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
        DataPoint p;
        // Temvix distance is scaled by 1000; force is kept as sent.
        p.Distance = float(*d * 1000.0);
        p.Force = float(*f);
        return p;
    });
}

std::vector<CommandPart> splitCommand(const QString& cmd, bool temvixProtocol)
{
    if (!temvixProtocol && !cmd.isEmpty()) {
        const QChar c = cmd.front();
        // Outside the Temvix protocol, a command beginning with T, B or R goes as its first
        // character, then its last one after kCommandGapMs, so "T5" is sent as "T" then "5".
        if (c == QLatin1Char('T') || c == QLatin1Char('B') || c == QLatin1Char('R'))
            return {{QString(c), 0}, {QString(cmd.back()), kCommandGapMs}};
    }
    return {{cmd, 0}};
}

} // namespace talvo
