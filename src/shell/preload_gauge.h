#pragma once
// The preload gauge of the roughness new-test screen: the mean preload in kg
// on a scale, with the alarm band the test wants the preload in. Inside the
// band the reading is green; below or above it, amber with an arrow telling
// which way to go.

#include <QWidget>

#include <optional>

namespace talvo {

class PreloadGauge : public QWidget {
    Q_OBJECT
public:
    explicit PreloadGauge(QWidget* parent = nullptr);

    void setAlarmBand(double lowKg, double highKg);
    void setPreload(double kg);
    double lowKg() const { return low_; }
    double highKg() const { return high_; }
    std::optional<double> preload() const { return value_; }
    // The reading as it is written under the scale.
    QString readingText() const;
    bool inBand() const;

    QSize sizeHint() const override { return {560, 30}; }
    QSize minimumSizeHint() const override { return {360, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double scaleMax() const;

    double low_ = 0;
    double high_ = 0;
    std::optional<double> value_;
};

} // namespace talvo
