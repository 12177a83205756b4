#include "app/application.h"

#include <QApplication>

#include <string>
#include <vector>

#include "app/main_window.h"

namespace corvane {

int runApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane"));
  MainWindow window;
  std::vector<std::string> arguments;
  if (argc > 1) arguments.emplace_back(argv[1]);
  window.show();
  window.startUp(arguments);
  return app.exec();
}

}  // namespace corvane
