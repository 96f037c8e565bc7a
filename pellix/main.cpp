// Pellix, the polygon map editor: one window, TFormEdit, or the command line's work without one.
#include <core/layout.h>

#include <QApplication>

#include "CommandLine.h"
#include "LineUnit1.h"

int main(int argc, char** argv) {
  if (core::printVersionIfAsked(argc, argv, "pellix")) return 0;  // before any display is opened
  if (const auto status = RunCommandLine(argc, argv)) return *status;  // nor for these
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pellix");
  QApplication::setApplicationVersion(core::projectVersion());
  QApplication::setDesktopFileName("org.tarvost.games.pellix");
  TFormEdit form;
  form.show();
  return app.exec();
}
