#pragma once
// The settings window and administration: everything a plant configures.
//   settings_window.h    frmOptions: the settings, their keys and saving,
//                        device-dependent enabling, list editing, Apply/OK
//   admin_lock.h         the administrator password, its change and reset
//   password_windows.h   frm_EnterPassword and frm_changepassword
//   device_enabling.h    which test settings each device model allows
//   setting_input.h      what the number boxes accept
//   outside_programs.h   driver installer, dashboard set-up, firmware loader
//   loader_ini.h         the firmware loader's port line
//   database_browser.h   choosing another test database
//   settings_storage.h   the module's database work
//   settings_host.h      what the window asks of the program around it
//   tester_link.h        the window's way to the tester link

#include "admin_lock.h"
#include "database_browser.h"
#include "device_enabling.h"
#include "loader_ini.h"
#include "outside_programs.h"
#include "password_windows.h"
#include "setting_input.h"
#include "settings_host.h"
#include "settings_storage.h"
#include "settings_window.h"
#include "tester_link.h"
