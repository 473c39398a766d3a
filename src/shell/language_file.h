#pragma once
// The two language files of the program folder and how they are read.
//
// "language_full.txt": TAB-separated; line 1 the keys (after a row label),
// line 2 their English texts, then one line per language starting with its
// two-letter code. "language.dat": one line per language: the code, then the
// captions of the date, time, person, blade, blade-condition and memo labels.
// Both are Windows-1252 text; lines end in CR LF (LF alone is read as well).

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace talvo {

inline const QString kFullLanguageFile = QStringLiteral("language_full.txt");
inline const QString kBriefLanguageFile = QStringLiteral("language.dat");

// The six codes read from the full file; every other code from the brief file.
bool usesFullLanguageFile(const QString& code);

// GetNextField: takes the next TAB-separated field off the front of row; row
// keeps what follows that TAB, or becomes empty when there was none. Past the
// last field it returns "".
QString getNextField(QString& row);

// One key of the full file with its English text and the text of the chosen
// language (the English text where that cell is empty or missing).
struct LanguageEntry {
    QString controlName;
    QString english;
    QString translation;
};

// The lines of a language file, decoded from Windows-1252, without line ends.
// A trailing line end does not make an empty last line.
QStringList decodeLanguageLines(const QByteArray& bytes);

// The rows of the full file for a language: the key row, the English row and
// the language's row (empty when no line starts with the code's first two
// characters).
struct FullFileRows {
    QString controlRow;
    QString englishRow;
    QString translationRow;
};
FullFileRows fullFileRows(const QStringList& lines, const QString& code);

// The language table built from the rows: entry 0 holds the three row labels
// (never applied), then one entry per key, in key-row order, up to the first
// empty key.
QList<LanguageEntry> buildLanguageTable(FullFileRows rows);

// The six label captions of the brief file's line whose first field is code;
// std::nullopt when no line has it.
std::optional<QStringList> briefFileCaptions(const QStringList& lines, const QString& code);

// The labels the brief file's captions go to, in its field order.
QStringList briefFileLabels();

} // namespace talvo
