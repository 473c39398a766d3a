#pragma once
// The tester's serial protocol, the pure pieces: number fields, prefixes, dump
// records, and how a command is put on the line.

#include "analysis/points.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvo {

// A text field as a 16-bit whole number (the tester software's conversion):
// blanks trimmed, a decimal number (sign, digits, point), rounded half to even,
// -32768..32767. std::nullopt for anything else.
std::optional<std::int16_t> parseCInt16(QStringView text);
// A text field as a 64-bit float (decimal point); std::nullopt when not a number.
std::optional<double> parseDouble(QStringView text);

// Removes the tester's prefixes from the front of a reply: "Q" blocks of 12
// characters, then "a".."g", then "E" (each while it is the first character).
// For the cadence protocol a leading LF is removed first.
QString stripReplyPrefixes(QString text, bool temvixProtocol);

// A tester's text as it is shown in a box: control characters become blanks,
// and a text longer than maxChars keeps its beginning and its end (where an
// identification names the model and the mode) around "...".
QString shownText(QStringView text, qsizetype maxChars);

// One record of a serial dump (13 characters: position 5, separator, force 5, CR LF).
struct DumpRecord {
    double positionMm = 0;   // hundredths of a mm on the line
    double forceKg = 0;      // thousandths of a kg on the line
};
// Decodes a record line without its CR LF: exactly 11 characters, both fields
// whole 16-bit numbers. std::nullopt when malformed.
std::optional<DumpRecord> decodeSerialRecord(QStringView line);

// The result of parsing a dump.
struct DumpParse {
    std::vector<DataPoint> points;   // in order, each a good record
    int badRecords = 0;              // records that could not be read (not in points)
    bool terminated = false;         // ended by "Z" CR LF
    bool bad() const { return badRecords > 0 || !terminated; }
};
// A serial dump: optional "F" CR LF, records, "Z" CR LF. Distance = mm × 1000,
// Force = kg × 1000, × 4 when roughness.
DumpParse parseSerialDump(QStringView text, bool roughness);
// The cadence protocol's dump: optional "F" CR LF, a 39-character header beginning
// "Transf", lines "distance,force" CR LF, "Z" CR LF. Distance × 1000, Force as received.
DumpParse parseTemvixDump(QStringView text);

// One write of a command: the text and the gap (ms) before it.
struct CommandPart {
    QString text;
    int delayMs = 0;
};
inline constexpr int kCommandGapMs = 100;
// How a command goes on the line: unless the model speaks the cadence
// protocol, a command beginning with "T", "B" or "R" is its first character,
// 0.1 s, its last character; anything else goes whole.
std::vector<CommandPart> splitCommand(const QString& cmd, bool temvixProtocol);

} // namespace talvo
