#pragma once
// Ties the board run of the instrument to the main window: the live-force and
// motion controls on the "Manual Controls" tab, the preload gauge and the
// roughness look of the new-test screen, the "&Roughness Test" menu item, the
// PreLoad button and its box, the self-test count the ticks read, and the
// preload timer that follows the tester tabs. (Start, Stop and the other test
// buttons reach the run controller through the new-test screen.)

namespace talvo {

class Program;
class MainWindow;

void connectBoardRun(Program& program, MainWindow& window);

} // namespace talvo
