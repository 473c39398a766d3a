#pragma once
// The About window frmAbout: the program's title and version, a description
// and a safety disclaimer in the chosen language, the maker's line with the
// current year, and the company and site names of the settings, filled each
// time the window is shown or becomes active. "System Info..." starts
// the operating system's information tool (found through the registry where
// there is one); F12 loads the current model's settings into the tester.
// OK and the close box hide it.

#include "common/services.h"
#include "settings/settings_host.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace talvo {

class RunController;
class SettingsStore;

// Read-only look-up of a text value of the system registry
// (HKEY_LOCAL_MACHINE) - GetKeyValue.
class SystemRegistry {
public:
    virtual ~SystemRegistry() = default;
    virtual std::optional<QString> getKeyValue(const QString& key, const QString& valueName) = 0;
};

// A platform without a registry: nothing is ever found.
class NoRegistry final : public SystemRegistry {
public:
    std::optional<QString> getKeyValue(const QString&, const QString&) override { return std::nullopt; }
};

// F12's settings load: straight to the tester through the run controller
// (LoadEDGSettings, no identification asked first).
class ImmediateSettingsLoad final : public TesterSettingsLoader {
public:
    explicit ImmediateSettingsLoad(RunController& controller) : controller_(controller) {}
    void loadEdgSettings(bool withSerialNumber) override;

private:
    RunController& controller_;
};

struct AboutWindowParts {
    SettingsStore& settings;
    ProgramLauncher& launcher;
    TesterSettingsLoader& settingsLoader;
    SystemRegistry& registry;
};

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    AboutWindow(const Services& services, AboutWindowParts parts, QWidget* parent = nullptr);

    // The captions filled again (window caption, version, title, description,
    // disclaimer, maker's line, company and site).
    void fillCaptions();
    // "System Info...": starts the system information tool, or says that it is
    // unavailable.
    void startSysInfo();

    // "Version M.m.r" of the program.
    static QString versionText();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    bool startTool(const QString& path);

    Services services_;
    AboutWindowParts parts_;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lbl_AboutDescription_ = nullptr;
    QLabel* lblDisclaimer_ = nullptr;
    QLabel* lbl_copyright_ = nullptr;
    QLabel* lbl_companynamelabel_ = nullptr;
    QLabel* lbl_sitenamelabel_ = nullptr;
    QLabel* lbl_CompanyName_ = nullptr;
    QLabel* lbl_SiteName_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdSysInfo_ = nullptr;
};

} // namespace talvo
