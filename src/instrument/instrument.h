#pragma once
// The instrument link: the tester's serial protocol (commands, reply framing and
// parsing, port search) and the data-acquisition board (reads, conversions,
// per-model link configuration). Everything runs on the user-interface thread.
//   run_flags.h        what the program waits for from the tester
//   link_config.h      per-model table, ConfigurePorts
//   daq_board.h        board interface, simulated board, reads and conversions
//   port_map.h         port number -> device path
//   protocol.h         fields, prefixes, dump records, command splitting
//   reply_framer.h     checkRxStr
//   serial_link.h      SerialLink, SendToDevice, port search, ProcessDeviceReply
//   instrument_hooks.h calls into the run control, charts and windows

#include "daq_board.h"
#include "instrument_hooks.h"
#include "link_config.h"
#include "port_map.h"
#include "protocol.h"
#include "reply_framer.h"
#include "run_flags.h"
#include "serial_link.h"
