#include "platform/qt/toolkit_failure.h"

#include <errno.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace qt_window {

namespace {

const char* ProgramName() { return program_invocation_short_name; }

QtMessageHandler g_previousHandler = nullptr;

void QuietFatalHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previousHandler) g_previousHandler(type, context, message);
    return;
  }
  const QString firstLine = message.section(QLatin1Char('\n'), 0, 0);
  std::fprintf(stderr, "%s: the window system failed: %s\n", ProgramName(), firstLine.toLocal8Bit().constData());
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

void ExitQuietlyOnToolkitFailure() { g_previousHandler = qInstallMessageHandler(QuietFatalHandler); }

}  // namespace qt_window
