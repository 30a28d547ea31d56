// The terminal presenter, for a run without a desktop (over SSH, in a console): the presenter of
// the contract (terminal_presenter.h), the session that takes the terminal and gives it back as
// it was (terminal_session.h), the probe that asks the terminal what it can show
// (terminal_probe.h), the reading of its key sequences (terminal_keys.h), the locale's word on
// whether UTF-8 may be sent (terminal_charset.h), and the encoders of the picture: blocks with
// 24-bit colour, sixel or kitty graphics (terminal_encoders.h, compressed through the picture
// codecs module, host/picture/codecs/).
//
// Usage (host/host.cpp):
//   TerminalPresenter terminal(settings.terminal, &consolePrinter);
//   if (terminal.Available(why) && terminal.Open(presenterSettings, why)) presenter = &terminal;
//
// Links the presenter contract, the picture, the run values and the process; the console
// printer (host/outputs/console_printer.h) is held back while the terminal shows the picture.
#pragma once

#include "host/presenters/terminal/terminal_charset.h"
#include "host/presenters/terminal/terminal_encoders.h"
#include "host/presenters/terminal/terminal_keys.h"
#include "host/presenters/terminal/terminal_presenter.h"
#include "host/presenters/terminal/terminal_probe.h"
#include "host/presenters/terminal/terminal_session.h"
