#include "platform/qt/qt_program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <string>

#include "platform/classlib/afxwin.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/process_setup.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/toolkit_failure.h"

namespace qt_window {

void PrepareApplication() {
  // The dialogs end the program, not the last window that closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // Menus and any text outside a dialog use the dialogs' font.
  QApplication::setFont(DialogFont());
  // The program speaks Russian, so do Qt's own texts (the log's context menu).
  static QTranslator qtTexts;
  if (qtTexts.isEmpty() && qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }
}

int RunProgram(const char* programName) {
  PrepareProcess();
  ExitQuietlyOnToolkitFailure();
  // The toolkit sees the program's name and nothing else.
  std::string name(programName);
  int argc = 1;
  char* argv[] = {name.data(), nullptr};
  QApplication application(argc, argv);
  PrepareApplication();
  QtBackend backend;
  window::InstallBackend(&backend);
  const int status = AfxWinMain();
  window::InstallBackend(nullptr);
  return status;
}

}  // namespace qt_window
