/*
 * Holds the translated-text variables. Two fixed name tables list the texts that are read and the
 * keys that are only recognised. names joins the two tables, isVariable checks a name against both
 * without regard to case, and set stores a text under the lower-cased name so that value finds it
 * whatever spelling the language file used.
 */
#include "shell/translated_texts.h"

namespace talvo {

namespace {

// clang-format off
constexpr const char* kRead[] = {
    "LVar_fme_TestInfoCaption_NewTest", "LVar_fme_TestInfoCaption_UpdateTest",
    "LVar_cb_start_sharp", "LVar_cb_canceltest", "LVar_cb_savedata_newtest", "LVar_cb_savedata", "LVar_cb_stop",
    "LVar_cb_newtest",
    "LVar_chtTitle_raw", "LVar_chtXTitle_raw", "LVar_chtYTitle_raw", "LVar_chtTitle_clean", "LVar_chtXTitle_clean",
    "LVar_chtTitle_score", "LVar_chtTitleNote_score", "LVar_chtYTitle_score",
    "Lvar_PreloadOutsideRangeMessage1", "Lvar_PreloadOutsideRangeMessage2", "Lvar_PreloadOutsideRangeMessage3",
    "Lvar_notinAutoMode1", "Lvar_notinAutoMode2",
    "Lvar_acceptlimit_high_label",
    "Lvar_MismatchedNewPassword", "Lvar_IncorrectAdminPassword", "Lvar_PasswordUpdated", "Lvar_NullPassword",
    "Lvar_IncorrectResetCode",
    "Lvar_admin_settings_locked", "Lvar_admin_settings_unlocked", "Lvar_Must_enter_correct_pwd",
    "Lvar_Roughness_Test_Check_Title", "Lvar_Roughness_Test_Check_msgA", "Lvar_Roughness_Test_Check_msgB",
    "Lvar_Incorrect_Device_for_test_Title", "Lvar_Incorrect_Device_for_test_msg",
    "Lvar_cancelupdate", "Lvar_savedata_updatetest",
    "Lvar_overall_score",
    "Lvar_AddNewListValueMsg", "Lvar_ListValueAdded", "LVar_NewListValueAlreadyExists",
    "Lvar_NoValueSelectedToDelete", "LVar_ConfirmDelete1", "LVar_ConfirmDelete2", "LVar_ListValueDeleted",
    "LVar_DelValueStillBeingUsed",
    "lbl_AboutDescription", "lblDisclaimer",
};

// Recognised and kept, but read nowhere.
constexpr const char* kKeptOnly[] = {
    "LVar_roughtester_not_selected", "LVar_RoughTestDoubleCheck", "LVar_cb_updatelists", "LVar_cb_start_rough",
    "LVar_cb_start_running", "LVar_cb_cancelupdate", "LVar_cb_savedata_UpdateTest", "LVar_wearmode",
    "LVar_multiTest", "LVar_Off", "LVar_On", "LVar_enter_recent_info", "LVar_msg_WantToSave", "LVar_msg_TestSaved",
    "LVar_msg_RetractSafety", "LVar_msg_PreloadRangeError", "LVar_enterCoName", "LVar_enterSiteName",
    "LVar_RestartToApplySettings", "Lvar_CommPortFoundMessage", "LVar_EnterNewLabel",
};
// clang-format on

} // namespace

// The names are plain ASCII, so QLatin1String converts them as they stand.
QStringList TranslatedTexts::namesRead()
{
    QStringList out;
    for (const char* n : kRead)
        out << QLatin1String(n);
    return out;
}

QStringList TranslatedTexts::names()
{
    // The read names come first and the kept-only names follow, each in table order.
    QStringList out = namesRead();
    for (const char* n : kKeptOnly)
        out << QLatin1String(n);
    return out;
}

bool TranslatedTexts::isVariable(const QString& name)
{
    // A linear, case-insensitive scan. For example, "lvar_cb_stop" matches "LVar_cb_stop".
    for (const char* n : kRead)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* n : kKeptOnly)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TranslatedTexts::set(const QString& name, const QString& text)
{
    if (!isVariable(name))
        return false;
    // The lower-cased key makes every spelling land on one entry, and a later set of the same name
    // replaces the earlier text.
    values_.insert(name.toLower(), text);
    return true;
}

// An unknown name, or one never set, gives an empty QString from QHash::value.
QString TranslatedTexts::value(const QString& name) const { return values_.value(name.toLower()); }

} // namespace talvo
