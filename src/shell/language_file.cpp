/*
 * Reads language files, which are tab-separated rows in Windows-1252. A full file has a
 * control-name row, an English row and one row per language, joined column by column into entries;
 * a brief file has one row per language with six captions. getNextField takes one field off the
 * front of a row, and the other functions call it repeatedly.
 */
#include "shell/language_file.h"

#include <QStringDecoder>

namespace talvo {

namespace {

// Two-letter codes whose texts are kept in the full file format.
constexpr const char* kFullFileCodes[] = {"FR", "EN", "DE", "IT", "PR", "ES"};

} // namespace

// Exact, case-sensitive match, so "fr" is not a full-file code.
bool usesFullLanguageFile(const QString& code)
{
    for (const char* c : kFullFileCodes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

// Removes the first field and its tab from row and returns it; with no tab, the whole rest is
// returned and row is emptied, e.g. "a\tb" gives "a" and leaves "b", then "b" leaves "".
QString getNextField(QString& row)
{
    const qsizetype tab = row.indexOf(QLatin1Char('\t'));
    if (tab < 0) {
        QString field = row;
        row.clear();
        return field;
    }
    QString field = row.left(tab);
    row.remove(0, tab + 1);
    return field;
}

QStringList decodeLanguageLines(const QByteArray& bytes)
{
    // The code page is fixed, so the bytes are never read as UTF-8.
    QStringDecoder decode("windows-1252");
    QString text = decode(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Only one trailing empty line, left by a final newline, is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

FullFileRows fullFileRows(const QStringList& lines, const QString& code)
{
    FullFileRows rows;
    // Only the first two letters of the code are compared with the start of each row.
    const QString wanted = code.left(2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            rows.controlRow = lines[i];
        } else if (i == 1) {
            rows.englishRow = lines[i];
        } else {
            // Searches from the third row on and takes the first row that starts with the code;
            // when none does, translationRow stays empty.
            if (lines[i].left(2) == wanted) {
                rows.translationRow = lines[i];
                break;
            }
        }
    }
    return rows;
}

QList<LanguageEntry> buildLanguageTable(FullFileRows rows)
{
    QList<LanguageEntry> table;
    // The rows are a copy, so consuming fields leaves the caller's rows unchanged.
    QString key = getNextField(rows.controlRow);
    // Stops at the first empty control name, so an empty cell in the control row ends the table
    // there.
    while (!key.isEmpty()) {
        LanguageEntry e{key, getNextField(rows.englishRow), getNextField(rows.translationRow)};
        // An empty or missing translation falls back to the English cell.
        if (e.translation.isEmpty())
            e.translation = e.english;
        table.append(e);
        key = getNextField(rows.controlRow);
    }
    return table;
}

QStringList briefFileLabels()
{
    return {QStringLiteral("lbl_date"),    QStringLiteral("lbl_time"),      QStringLiteral("lbl_personID"),
            QStringLiteral("lbl_knifeID"), QStringLiteral("lbl_knifecond"), QStringLiteral("lbl_testmemo")};
}

std::optional<QStringList> briefFileCaptions(const QStringList& lines, const QString& code)
{
    for (QString row : lines) {
        // The whole first field must equal the code exactly.
        if (getNextField(row) != code)
            continue;
        QStringList captions;
        // Always takes six captions; any the row lacks come back as empty strings.
        for (qsizetype i = 0; i < briefFileLabels().size(); ++i)
            captions << getNextField(row);
        return captions;
    }
    // nullopt when no row starts with the code.
    return std::nullopt;
}

} // namespace talvo
