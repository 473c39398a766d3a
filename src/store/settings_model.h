#pragma once
// The program's in-memory settings: what the settings window edits and what the
// rest of the program reads while it runs. The settings store saves a key by
// taking its value from here, and start-up fills it from the database.
// Text fields keep the text the operator typed (the window's boxes); check boxes
// are bools; the few process-wide values (current device model, port, board,
// thresholds, travel limits, calibration) sit beside them. Every key of the
// settings table (settings_table.h) fills one or more of these members.
// The values that parts below the settings window change while the program
// runs (the grip-tester mode, the port found, the board number entered) are
// set through setters that tell the model's listeners, so the window that
// shows them follows without being called.

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace talvo {

// What a settings model tells its listeners. Every set is told, also of the
// value already held, so that a view showing something else follows the model.
class SettingsChanges : public QObject {
    Q_OBJECT
signals:
    void gripTesterChanged(bool ticked);               // chk_griptester
    void commPortTextChanged(const QString& text);     // tb_commportnum
    void boardNumTextChanged(const QString& text);     // tb_boardnum
};

struct SettingsModel {
    // Display settings
    QString displayUnits = QStringLiteral("Metric");      // cbx_DisplayUnits
    QString defaultChart;                                  // cbx_defaultchart text
    QString customLegend;                                  // cbx_customlegend
    bool chartZeroLeft = false;                            // chk_ChartZeroLeft
    bool chartLegend = true;                               // chk_chartlegend
    bool showMinMaxScore = false;                          // chk_show_minmax_score
    bool showOverallScore = true;                          // chk_show_overall_score

    // Test settings
    bool enableMultitest = false;                          // chk_enable_multitest
    QString cyclesMultitest = QStringLiteral("10");        // tb_cycles_multitest
    bool gripTester = false;                               // chk_griptester
    QString gripTestDuration = QStringLiteral("20");       // tb_griptestduration
    QString sampleFreq = QStringLiteral("100");            // tb_samplefreq
    bool roughnessTester = false;                          // chk_roughnesstester
    bool wearTestMode = false;                             // chk_weartest_mode
    bool acceptRejectMode = false;                         // chk_AcceptRejectMode (AcceptRejectFlag)
    QString scoreType = QStringLiteral("Average");         // cbx_ScoreType
    QString acceptabilityLimitHighLabel;                   // lbl_AcceptabilityLimitHigh
    float acceptLimit = 0.0f;                              // AcceptLimit: upper acceptability limit, kg

    // Device settings
    QString commPortText;                                  // tb_commportnum
    QString loadCellOffset;                                // tb_loadcelloffset
    QString loadCellGain;                                  // tb_loadcell_gain
    QString boardNumText;                                  // tb_boardnum
    float loadCellGainValue = 1.0f;                        // "calibration_const_m", kg per volt
    float loadCellOffsetValue = 0.0f;                      // "calibration_const_C", kg
    std::int16_t maxTrav = 250;                            // MaxTrav ("maxtrav")
    std::int16_t minTrav = 30;                             // MinTrav ("mintrav"), never below 30

    // Admin settings
    QString language;                                      // cbx_language
    QString databasePathText = QStringLiteral("<click to use an alternative database>"); // tb_DatabasePath
    QString defaultDevice;                                 // Cbx_defaultdevice
    QString sharpScoreText;                                // tb_SharpScore
    QString verySharpScoreText;                            // tb_VerySharpScore
    QString extremelySharpScoreText;                       // tb_ExtremelySharpScore
    QString acceptabilityLimit;                            // tb_AcceptabilityLimit
    QString company;                                       // tb_Company
    QString site;                                          // tb_Site
    QString dashboardUsername;                             // tb_DashboardUsername
    QString dashboardPassword;                             // tb_DashboardPassword
    bool autoUploadData = true;                            // chk_auto_upload_data
    bool askBeforeUploading = false;                       // chk_AskBeforeUploading
    bool enableEditLists = true;                           // chk_EnableEditLists
    bool lockCustomFields = true;                          // chk_lockCustomFields
    bool autoSave = false;                                 // chk_AutoSave
    QString plantName;                                     // "plant"
    std::array<QString, 9> customLabels;                   // "CustomLabel1".."CustomLabel9" as read

    // Process-wide values
    QString curDeviceModel;                                // CurDeviceModel
    int boardNum = 1;                                      // BoardNum
    int commPortNum = 6;                                   // CommPortNum
    // Whole hundredths, as the settings row keeps them.
    double sharpThreshold = 8.0;                           // SharpThreshold
    double verySharpThreshold = 9.0;                       // VerySharpThreshold
    double extremelySharpThreshold = 9.5;                  // ExtremelySharpThreshold
    QString curScoreType = QStringLiteral("Average");      // CurScoreType
    QString columnOrderText;                               // ColumnOrderText
    QString curAdminPasswordHash;                          // CurAdminPassword, kept hashed
    bool adminUnlocked = false;                            // AdminUnlocked
    QString curTestType = QStringLiteral("Sharpness");     // CurTestType (test kind of the run / filter)
    std::int16_t defaultChartTab = 2;                      // DefaultChartTab: the chart tab "chart" names

    // The value set, then told to the listeners of changes().
    void setGripTester(bool ticked);
    void setCommPortText(const QString& text);
    void setBoardNumText(const QString& text);
    SettingsChanges& changes() const { return *changes_.changes; }

private:
    // A model copied or assigned takes the values only: its listeners stay
    // with the model they listen to.
    struct Listeners {
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
        std::unique_ptr<SettingsChanges> changes = std::make_unique<SettingsChanges>();
    };
    Listeners changes_;
};

// The entries of cbx_defaultchart, in the order of the stored "chart" index.
inline const std::array<QString, 3> kDefaultChartNames = {QStringLiteral("Raw Data"), QStringLiteral("Clean Data"),
                                                          QStringLiteral("Score")};

} // namespace talvo
