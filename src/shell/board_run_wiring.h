#pragma once
// Ties the board run of the instrument to the main window: the live-force and
// motion controls on the "Manual Controls" tab, the preload gauge and the
// roughness look of the new-test screen, the "&Roughness Test" menu item, the
// board side of Start and Stop, the test buttons a board run switches, and the
// preload timer that follows the tester tabs.

namespace talvo {

class Program;
class frmMain;

void connectBoardRun(Program& program, frmMain& window);

} // namespace talvo
