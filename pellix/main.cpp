// Pellix, the polygon map editor: one window, TFormEdit.
#include <core/layout.h>

#include <QApplication>

#include "LineUnit1.h"

int main(int argc, char** argv) {
  if (core::printVersionIfAsked(argc, argv, "pellix")) return 0;  // before any display is opened
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pellix");
  QApplication::setApplicationVersion(core::projectVersion());
  QApplication::setDesktopFileName("org.tarvost.games.pellix");
  TFormEdit form;
  form.show();
  return app.exec();
}
