// Pellix, the polygon map editor: one window, TFormEdit.
#include <QApplication>

#include "LineUnit1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pellix");
  TFormEdit form;
  form.show();
  return app.exec();
}
