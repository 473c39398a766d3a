#include "loader_ini.h"

#include "setting_input.h"

#include "common/numeric.h"

#include <QList>

#include <optional>

namespace talvo {

namespace {

const QByteArray kPortLineStart = QByteArrayLiteral("Port=COM");

// The lines of content; a line end is CR LF, CR or LF; nothing follows the last one.
QList<QByteArray> splitLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n') continue;
        lines << content.mid(start, i - start);
        if (c == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << content.mid(start);
    return lines;
}

// The port number a port line holds, as the loader reads it.
std::optional<std::int16_t> linePort(const QByteArray& line)
{
    const auto v = typedNumber(QString::fromLatin1(line.mid(kPortLineStart.size())));
    if (!v) return std::nullopt;
    return cint16(*v);
}

} // namespace

LoaderIniUpdate rewriteLoaderIniPort(const QByteArray& content, const QString& portText)
{
    using A = LoaderIniUpdate::Action;
    if (content.isEmpty()) return {A::Remove, {}};

    std::optional<double> boxPort;   // read only once a port line needs it
    QByteArray joined;
    for (QByteArray line : splitLines(content)) {
        if (line.startsWith(kPortLineStart)) {
            const auto current = linePort(line);
            if (!boxPort) boxPort = acceptedNumber(portText, numberRules::kCommPort);
            if (!current || !boxPort) return {A::Keep, {}};
            if (double(*current) != *boxPort)
                line = kPortLineStart + QByteArray::number(qint64(*boxPort));
        }
        if (joined.isEmpty())
            joined = line;
        else
            joined += QByteArrayLiteral("\r\n") + line;
    }
    return {A::Write, joined + QByteArrayLiteral("\r\n")};
}

} // namespace talvo
