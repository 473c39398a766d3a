// The port search: COM1 to COM40, one per tick of the search timer, each asked
// for its identification, until a tester answers or all have been tried.
#include "instrument/run/run_controller.h"

#include "common/services.h"
#include "store/settings_model.h"

#include <exception>

namespace talvo {

void RunController::findCommPort()
{
    flags_.identAwaited = true;
    portSearchCount_ = 0;
    if (searchTimer_.isActive()) {
        searchTimer_.stop();
        emit findCommPortCaptionChanged(QStringLiteral("Find Comm Port"));
        services_.feedback.resetProgressBar();
        services_.feedback.statusBarReady();
        return;
    }
    searchTimer_.setInterval(kSearchIntervalMs);
    searchTimer_.start();
    services_.feedback.updateStatusBar(QStringLiteral("Searching for ") + settings_.curDeviceModel
                                       + QStringLiteral("..."));
    emit findCommPortCaptionChanged(QStringLiteral("Stop Search"));
}

void RunController::tmrCheckCommPortsTimer()
{
    if (!portSearchCount_)
        portSearchCount_ = 0;
    flags_.identAwaited = true;
    if (*portSearchCount_ >= PortMap::kLastPort) {
        portSearchGaveUp();
        return;
    }
    const int n = ++*portSearchCount_;
    settings_.commPortNum = n;
    services_.feedback.setProgressBar(double(n) / PortMap::kLastPort);
    openCommPort(n);
    serial_.clearRxBuffer();
    serial_.framer().commandSent(QString());
    if (!serial_.isOpen())
        return;
    try {
        serial_.writeText(temvixProtocol() ? QStringLiteral("S") : QStringLiteral("V"));
    } catch (const std::exception&) {
        // a port that does not answer is simply passed over
    }
}

// Every port was tried: the search gives up.
void RunController::portSearchGaveUp()
{
    // Stop first, so no tick runs while the box is open.
    searchTimer_.stop();
    services_.prompter.showMessage(
        QStringLiteral("justmessage"),
        QStringLiteral("No device can be detected on Comm Ports 1 through %1\r\n\r\n"
                       "Please check that the device is correctly connected and that it is switched on.")
            .arg(PortMap::kLastPort));
    portSearchCount_ = 0;
    services_.feedback.resetProgressBar();
    services_.feedback.statusBarReady();
    flags_.identAwaited = false;
}

// An identification arrived while the search ran: the tester is on the port
// just tried.
void RunController::portSearchFound()
{
    searchTimer_.stop();
    services_.feedback.resetProgressBar();
    services_.feedback.statusBarReady();
    flags_.identAwaited = false;
    portSearchCount_ = 0;
    emit findCommPortCaptionChanged(QStringLiteral("Find CommPort"));
    emit portFound(settings_.commPortNum);
    services_.prompter.showMessage(QStringLiteral("justmessage"),
                                   settings_.curDeviceModel + QStringLiteral(" attached to Comm Port ")
                                       + QString::number(settings_.commPortNum));
}

} // namespace talvo
