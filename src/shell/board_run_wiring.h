#pragma once
// Ties the board run of the instrument to the main window: the live-force and
// motion controls on the "Manual Controls" tab, the preload gauge and the
// roughness look of the new-test screen, the "&Roughness Test" menu item, the
// PreLoad button and its box, and the self-test count the ticks read. (Start,
// Stop and the other test buttons reach the run controller through the
// new-test screen; what showing a tester tab switches is the tab tasks'.)

namespace talvo {

class BoardRun;
class MainWindow;

// Puts the live-force and motion panel on the "Manual Controls" tab.
void connectBoardRun(BoardRun& run, MainWindow& window);

} // namespace talvo
