#pragma once
// The required-field check: a test may only be started or stored, and edited
// information only written back, when the fourteen required fields are filled
// (date, time, person, blade, blade condition, custom 1..9). The memo, the
// ignore-tip box and the score are not checked. The check shows nothing; the
// callers show the messages below.

#include "testinfo/testinfo_fields.h"

#include <QString>

#include <functional>
#include <vector>

namespace talvo {

class NewTestPanel;
class Prompter;

// The text of a field as its entry control holds it.
using FieldTextSource = std::function<QString(InfoField)>;

// The required fields whose text is exactly "" (not trimmed, not compared with
// the pick list), in the order of the check.
std::vector<InfoField> missingRequiredFields(const FieldTextSource& text);

// True when every required field is filled.
bool checkTestDataValid(const FieldTextSource& text);
bool checkTestDataValid(const NewTestPanel& panel);

// The messages the callers show when the check fails.
enum class IncompleteInfoCase {
    Testing,   // start of a test
    Saving,    // saving a just-run test, and saving edited information
};
QString incompleteInfoMessage(IncompleteInfoCase which);
QString incompleteInfoTitle(IncompleteInfoCase which);
// Shows the message (information icon, OK) through the given prompter.
void showIncompleteInfoMessage(Prompter& prompter, IncompleteInfoCase which);

} // namespace talvo
