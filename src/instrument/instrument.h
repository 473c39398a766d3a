#pragma once
// The instrument: the tester's serial protocol (commands, reply framing and
// parsing, port search), the data-acquisition board (reads, conversions,
// per-model link configuration) and the run controller that drives them.
// Everything runs on the user-interface thread. Its parts, one folder each:
// link/ (the serial link and what it speaks)
//   serial_link.h      the link: its receive handler, the framer and the dump watchdog
//   link_transport.h   LinkTransport (bytes and port loss) and the serial port
//   reply_framer.h     checkRxStr: the receive buffer cut into replies
//   awaited_replies.h  what the run awaits, as the framer is told it
//   protocol.h         fields, prefixes, dump records, command splitting
//   port_map.h         port number -> device path
//   link_config.h      per-model table and the link configuration
// board/ (the data-acquisition board)
//   daq_board.h        board interface and NoBoard
//   board_reader.h     board reads and conversions
//   board_run.h        board runs, the acquisition timer, live force, manual motion
//   roughness_scan.h   the roughness set-up, preload sampling and the 10 s scan
//   motion.h           the motion list and the travel guards
//   clock_timer.h      a repeating timer on the program clock
// run/ (the run of a test)
//   run_controller.h   RunController: run states, commands, replies, port search,
//                      configurePorts; owns the link, the flags and the timers;
//                      the run of a test (start, stop, multi-test, self test),
//                      the settings load and calibration commands
//   run_buttons.h      the new-test screen's buttons the run control drives
//   run_host.h         RunHost: what the controller asks of the program above
//   run_save.h         the save of the test captured: its questions, then the recorder
//   recorder.h         TestRecorder: scores, decides and stores a captured test;
//                      TestInfoSource: the test information in force
//   accept_reject.h    the accept/reject decision of acceptance mode
//   run_context.h      the analysis context of the run
//   settings_upload.h  the groups of a settings load
//   run_numbers.h      checks of the numbers typed for a run
//   run_flags.h        what the program waits for from the tester

#include "instrument/run/accept_reject.h"
#include "instrument/board/board_reader.h"
#include "instrument/board/board_run.h"
#include "instrument/board/clock_timer.h"
#include "instrument/board/daq_board.h"
#include "instrument/link/link_config.h"
#include "instrument/board/motion.h"
#include "instrument/link/port_map.h"
#include "instrument/link/protocol.h"
#include "instrument/run/recorder.h"
#include "instrument/link/reply_framer.h"
#include "instrument/board/roughness_scan.h"
#include "instrument/run/run_buttons.h"
#include "instrument/run/run_controller.h"
#include "instrument/run/run_flags.h"
#include "instrument/run/run_context.h"
#include "instrument/run/run_host.h"
#include "instrument/run/run_save.h"
#include "instrument/link/serial_link.h"
#include "instrument/run/settings_upload.h"
