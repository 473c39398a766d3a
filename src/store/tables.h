#pragma once
// The names of the test database's fixed tables.

#include <QString>

namespace talvo {

inline const QString kTestsTable = QStringLiteral("t_KnifeTests");
inline const QString kTestDataTable = QStringLiteral("t_KnifeTestData");
inline const QString kSettingsTable = QStringLiteral("t_default_settings");

} // namespace talvo
