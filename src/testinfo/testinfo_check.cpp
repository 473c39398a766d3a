/*
 * Decides whether the test information is complete and words the box shown when it is not. A field
 * is missing only when its text is empty. The panel overload reads through fieldText, so any
 * FieldTextSource is checked by the same rule. The message and title differ between starting a
 * test and saving one.
 */
#include "testinfo/testinfo_check.h"

#include "common/prompts.h"
#include "testinfo/new_test_panel.h"

namespace talvo {

std::vector<InfoField> missingRequiredFields(const FieldTextSource& text)
{
    std::vector<InfoField> missing;
    // Every required field is looked at; there is no early exit.
    for (InfoField f : requiredFieldsInCheckOrder())
        if (text(f) == QString())
            missing.push_back(f);
    return missing;
}

bool checkTestDataValid(const FieldTextSource& text)
{
    return missingRequiredFields(text).empty();
}

bool checkTestDataValid(const NewTestPanel& panel)
{
    return checkTestDataValid([&panel](InfoField f) { return panel.fieldText(f); });
}

QString incompleteInfoMessage(IncompleteInfoCase which)
{
    // Saving breaks out to the final return, which shares the saving text.
    switch (which) {
    case IncompleteInfoCase::Testing:
        return QStringLiteral("Please enter ALL test information prior to testing\r\n"
                              "Note: Memo field can be left blank");
    case IncompleteInfoCase::Saving:
        break;
    }
    return QStringLiteral("Please enter ALL test information prior to saving");
}

QString incompleteInfoTitle(IncompleteInfoCase which)
{
    // Only Testing gets the test title; every other case gets the save title.
    return which == IncompleteInfoCase::Testing ? QStringLiteral("Incomplete Test Info")
                                                : QStringLiteral("Incomplete Save Data");
}

void showIncompleteInfoMessage(Prompter& prompter, IncompleteInfoCase which)
{
    // Only OK is on offer, so the box is answered the first time.
    prompter.msgBox(incompleteInfoMessage(which), PromptButtons::Ok, PromptIcon::Information,
                    incompleteInfoTitle(which));
}

} // namespace talvo
