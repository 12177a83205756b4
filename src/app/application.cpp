#include "app/application.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "common/app_settings.h"
#include "ui/translation.h"

namespace corvane {

int runApplication(int argc, char** argv) {
  // The dates of the standard dialogs (file lists) follow the program's language too; Qt
  // reads them from the environment when it starts. Numbers stay as they are.
  ::setenv("LC_TIME", "zh_CN.UTF-8", 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kProgramTitle));
  // Dates, the default file dialog labels and the standard buttons follow the program's
  // language, not the desktop's.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  installChineseTranslation(app);
  MainWindow window;
  std::vector<std::string> arguments;
  if (argc > 1) arguments.emplace_back(argv[1]);
  window.show();
  window.startUp(arguments);
  return app.exec();
}

}  // namespace corvane
