#pragma once
// The translated-text variables: the message and alternative-caption texts
// that the language file's message keys (LVar_/Lvar_ and a name) fill, by the
// variable's name without regard to letter case; plus the copies of two About
// captions that the caption keys of the same names fill. A variable the file
// has not given stays empty.

#include <QHash>
#include <QString>
#include <QStringList>

namespace talvo {

class TranslatedTexts {
public:
    // Every variable, in its own spelling: the texts the program reads, then
    // the message keys the files may carry that nothing reads.
    static QStringList names();
    static QStringList namesRead();
    // True when name (any letter case) is one of the variables.
    static bool isVariable(const QString& name);

    // Sets the variable of that name (any letter case); false when there is none.
    bool set(const QString& name, const QString& text);
    // The variable's text; empty when the file did not give it.
    QString value(const QString& name) const;

private:
    QHash<QString, QString> values_;   // by lower-case name
};

} // namespace talvo
