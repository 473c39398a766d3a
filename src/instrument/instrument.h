#pragma once
// The instrument: the tester's serial protocol (commands, reply framing and
// parsing, port search), the data-acquisition board (reads, conversions,
// per-model link configuration) and the run controller that drives them.
// Everything runs on the user-interface thread.
//   run_controller.h   RunController: run states, commands, replies, port search,
//                      configurePorts; owns the link, the flags and the timers
//                      the run of a test (start, stop, multi-test, self test),
//                      the settings load and calibration commands
//   run_buttons.h      the new-test screen's buttons the run control drives
//   run_host.h         RunHost: what the controller asks of the program above
//   run_save.h         the save of the test captured: its questions, then the recorder
//   recorder.h         TestRecorder: scores, decides and stores a captured test;
//                      TestInfoSource: the test information in force
//   run_context.h      the analysis context of the run
//   settings_upload.h  the groups of a settings load
//   run_numbers.h      checks of the numbers typed for a run
//   run_flags.h        what the program waits for from the tester
//   link_config.h      per-model table and the link configuration
//   daq_board.h        board interface and NoBoard
//   board_reader.h     board reads and conversions
//   port_map.h         port number -> device path
//   protocol.h         fields, prefixes, dump records, command splitting
//   reply_framer.h     checkRxStr
//   serial_link.h      the serial port, its receive handler and the dump watchdog
//   board_run.h        board runs, the acquisition timer, live force, manual motion
//   roughness_scan.h   the roughness set-up, preload sampling and the 10 s scan
//   motion.h           the motion list and the travel guards
//   accept_reject.h    the accept/reject decision of acceptance mode
//   clock_timer.h      a repeating timer on the program clock

#include "accept_reject.h"
#include "board_reader.h"
#include "board_run.h"
#include "clock_timer.h"
#include "daq_board.h"
#include "link_config.h"
#include "motion.h"
#include "port_map.h"
#include "protocol.h"
#include "recorder.h"
#include "reply_framer.h"
#include "roughness_scan.h"
#include "run_buttons.h"
#include "run_controller.h"
#include "run_flags.h"
#include "run_context.h"
#include "run_host.h"
#include "run_save.h"
#include "serial_link.h"
#include "settings_upload.h"
