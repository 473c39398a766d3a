#pragma once
// What a settings load sends to a tester: its groups of characters, in order.

#include <QString>
#include <optional>
#include <vector>

namespace talvo {

// The groups for a model: "ps" p p, "os" o o, then "ns" and the serial number
// twice when one is given, then "[s" 0188 0188. p and o are the model's
// values (nothing for a model without them).
std::vector<QString> deviceSettingsGroups(const QString& model, const std::optional<QString>& serial);

} // namespace talvo
