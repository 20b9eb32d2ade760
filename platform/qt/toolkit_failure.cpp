/*
 * Swaps in a Qt message handler that passes every non-fatal message to the handler that was
 * installed before it. A fatal one becomes a single escaped line naming the program, then exit
 * status 1.
 */
#include "platform/qt/toolkit_failure.h"

#include <errno.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "platform/text/terminal_escape.h"

namespace qt_window {

namespace {

const char* ProgramName() { return program_invocation_short_name; }

QtMessageHandler g_previousHandler = nullptr;

void QuietFatalHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previousHandler) g_previousHandler(type, context, message);
    return;
  }
  // Qt's message quotes settings (a platform's name), so it is escaped like any outside text.
  const QString firstLine = message.section(QLatin1Char('\n'), 0, 0);
  const std::string line = std::string(ProgramName()) + ": the window system failed: " + firstLine.toStdString();
  std::fprintf(stderr, "%s\n", EscapeForTerminal(line).c_str());
  std::fflush(stderr);
  // _exit skips atexit handlers and static destructors, so nothing runs against a toolkit left
  // half started; that is why stderr is flushed by hand first.
  _exit(1);
}

}  // namespace

void ExitQuietlyOnToolkitFailure() { g_previousHandler = qInstallMessageHandler(QuietFatalHandler); }

}  // namespace qt_window
