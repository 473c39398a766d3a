#pragma once
// The captions and messages in the plant's language. ApplyLanguage reads the
// language file of the chosen language from the program folder and applies
// it: captions of the main window's controls, of the settings window's and
// the About window's controls named in fixed routing lists, tooltips of the
// About window, the chart tabs' captions, the motion-choice items, and the
// translated-text variables from which the program takes its messages.
//
// text() is the program's one source of translated texts: the variable the
// language file gave, or the program's built-in English text while no file
// has given it (before a language is applied, or when the file lacks the key).
// A failing step shows "Error applying language settings." with the reason
// and the rest goes on.

#include "common/translator.h"
#include "shell/language_file.h"
#include "shell/translated_texts.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QObject;
class QWidget;

namespace talvo {

class Prompter;

// The settings' acceptability label in the language in use: its caption, " = "
// and the limit in kg ("... = 8.50kg.").
QString acceptabilityLimitLabel(const Translator& texts, float limit);

// The windows whose controls a language reaches.
struct LanguageTargets {
    QWidget* mainWindow = nullptr;
    QWidget* optionsWindow = nullptr;   // frmOptions
    QWidget* aboutWindow = nullptr;     // frmAbout
};

class Localisation final : public Translator {
public:
    Localisation(Prompter& prompter, QString programFolder);

    // ApplyLanguage for the settings' language list text ("FR-French" ...).
    void applyLanguage(const QString& languageText, const LanguageTargets& targets);

    // The translated text of a variable (see above).
    QString text(const QString& name) const override;
    // The variable exactly as the language file gave it (empty when it did not).
    QString variable(const QString& name) const { return texts_.value(name); }
    // The caption the last language applied gave a control (its name in any
    // letter case), or empty when it gave none.
    QString caption(const QString& control) const override;

    // The table of the full file as last read (entry 0: the row labels).
    const QList<LanguageEntry>& languageTable() const { return table_; }
    QString programFolder() const { return folder_; }
    QString filePath(const QString& name) const;

    // The routing lists: a key is in a list when it occurs in it as written.
    static const QString& aboutList();
    static const QString& optionsList();
    static const QString& optionsFrameList();

private:
    struct Windows;
    void applyFull(const QStringList& lines, const QString& code, Windows& windows);
    void applyBrief(const QStringList& lines, const QString& code, Windows& windows);
    void applyEntry(const LanguageEntry& entry, Windows& windows);
    void applyCaptionKey(const QString& key, const QString& text, Windows& windows);
    void applyMotionChoices(const QString& text, Windows& windows);
    void applyTabCaption(const QString& key, const QString& text, Windows& windows);
    void fail(const QString& description);
    std::optional<QStringList> readLines(const QString& path);

    Prompter& prompter_;
    QString folder_;
    TranslatedTexts texts_;
    QList<LanguageEntry> table_;
    QHash<QString, QString> captions_;   // by lower-case control name
};

} // namespace talvo
