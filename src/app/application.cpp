#include "app/application.h"

#include <QApplication>
#include <QMainWindow>

namespace corvane {

int runApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Corvane"));
  window.resize(960, 720);
  window.show();
  return app.exec();
}

}  // namespace corvane
