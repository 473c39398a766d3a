/*
 * Keeps the built-in English texts of the translated-text variables as a fixed table of name and
 * UTF-8 text pairs, compiled into the program. builtInEnglishText finds a text by a
 * case-insensitive linear search of the table, and builtInEnglishKeys lists every name in table
 * order. Neither function changes any state, so both can be called at any time, including before a
 * language file is read.
 */
#include "builtin_texts.h"

namespace talvo {

namespace {

// One row: the variable name as the language file writes it, and its English text.
struct EnglishText {
    // Compared through QLatin1String, so names are taken as Latin-1 bytes.
    const char* key;
    // Decoded with fromUtf8, so any non-ASCII character has to be stored as UTF-8 bytes; spaces at
    // either end are part of the text and are kept.
    const char* text;   // UTF-8
};

// clang-format off
constexpr EnglishText kTexts[] = {
    {"LVar_fme_TestInfoCaption_NewTest", "Test Information"},
    {"LVar_fme_TestInfoCaption_UpdateTest", "Edit cancelled - right click on a test and select Edit"},
    {"LVar_cb_start_sharp", "Start &Test "},
    {"LVar_cb_canceltest", "&Cancel Test"},
    {"LVar_cb_savedata_newtest", "Sa&ve Test"},
    {"LVar_cb_savedata", "Sa&ve Test"},
    {"LVar_cb_stop", "STO&P Test"},
    {"LVar_cb_newtest", "Enable Info Boxes"},
    {"LVar_chtTitle_raw", "Raw Test Data"},
    {"LVar_chtXTitle_raw", "Distance"},
    {"LVar_chtYTitle_raw", "Cutting Force"},
    {"LVar_chtTitle_clean", "Cleaned Test Data"},
    {"LVar_chtXTitle_clean", "Distance from Start of Cut"},
    {"LVar_chtTitle_score", "Sharpness Score along the Blade"},
    {"LVar_chtTitleNote_score", " 10 = sharpest"},
    {"LVar_chtYTitle_score", "Sharpness Score"},
    {"Lvar_PreloadOutsideRangeMessage1", "The preload of "},
    {"Lvar_PreloadOutsideRangeMessage2", " is outside the expected range of "},
    {"Lvar_PreloadOutsideRangeMessage3", " kg. Please check the test medium and the blade holder."},
    {"Lvar_notinAutoMode1", "Tester Not in Automatic Mode"},
    {"Lvar_notinAutoMode2", "Please switch the tester to automatic mode and start the test again."},
    {"Lvar_acceptlimit_high_label", "Upper acceptability limit"},
    {"Lvar_MismatchedNewPassword", "The new passwords do not match."},
    {"Lvar_IncorrectAdminPassword", "You have not entered the correct Administrator password."},
    {"Lvar_PasswordUpdated", "Password updated."},
    {"Lvar_NullPassword", "The password must be at least 5 characters long."},
    {"Lvar_IncorrectResetCode", "You have entered an incorrect reset code."},
    {"Lvar_admin_settings_locked", "Admin Settings (locked: click here to unlock)"},
    {"Lvar_admin_settings_unlocked", "Admin Settings (unlocked)"},
    {"Lvar_Must_enter_correct_pwd", "You must enter the correct password."},
    {"Lvar_Roughness_Test_Check_Title", "Roughness Test"},
    {"Lvar_Roughness_Test_Check_msgA", "The device model chosen in the settings is not a roughness tester."},
    {"Lvar_Roughness_Test_Check_msgB", "Do you want to set up a roughness test anyway?"},
    {"Lvar_Incorrect_Device_for_test_Title", "Incorrect Device"},
    {"Lvar_Incorrect_Device_for_test_msg",
     "The device model chosen in the settings does not suit this test. Please check the Default Device in the settings."},
    {"Lvar_cancelupdate", "&Cancel Edit"},
    {"Lvar_savedata_updatetest", "Sa&ve Changes"},
    {"Lvar_overall_score", "Overall Score"},
    {"Lvar_AddNewListValueMsg", "Enter a new value for: "},
    {"Lvar_ListValueAdded", " has been added to the list."},
    {"LVar_NewListValueAlreadyExists", " is already in the list."},
    {"Lvar_NoValueSelectedToDelete", "Please choose the value to delete in the list first."},
    {"LVar_ConfirmDelete1", "Delete this value from the list: "},
    {"LVar_ConfirmDelete2", "Are you sure?"},
    {"LVar_ListValueDeleted", "has been deleted from the list."},
    {"LVar_DelValueStillBeingUsed", " is used by stored tests and cannot be deleted."},
    {"lbl_AboutDescription",
     "The first choice for understanding and controlling key performance and safety measurements in your "
     "processing facility."},
    {"lblDisclaimer",
     "Warning: knives and blades are sharp and can cause serious injury. Keep your hands clear of the blade and "
     "the test medium while the tester runs. Cut resistant or chain mail gloves should be worn whenever handling "
     "knives and other blades."},
};
// clang-format on

} // namespace

QString builtInEnglishText(const QString& key)
{
    // Walks the whole table and returns the first matching row, e.g. "lvar_cb_stop" matches
    // "LVar_cb_stop" and gives "STO&P Test".
    for (const EnglishText& t : kTexts)
        if (key.compare(QLatin1String(t.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.text);
    // An empty result means the name is unknown; every row in the table has a non-empty text, so
    // empty never comes from a match.
    return {};
}

QStringList builtInEnglishKeys()
{
    QStringList keys;
    // Names keep their stored case and come in table order.
    for (const EnglishText& t : kTexts)
        keys << QLatin1String(t.key);
    return keys;
}

} // namespace talvo
