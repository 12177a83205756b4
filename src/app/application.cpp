#include "app/application.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "common/app_paths.h"
#include "common/app_settings.h"
#include "ui/translation.h"

namespace corvane {

namespace {

QIcon applicationIcon() {
  const QString id = QString::fromLatin1(kDesktopId);
  QIcon icon = QIcon::fromTheme(id);
  if (!icon.isNull()) return icon;
  // Not installed where the icon theme looks (the build tree, an unpacked package): the
  // icon files beside the program.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string file = findShippedFile("icons/hicolor/" + std::to_string(size) + "x" +
                                             std::to_string(size) + "/apps/" + kDesktopId + ".png");
    if (!file.empty()) icon.addFile(QString::fromUtf8(file.c_str()), QSize(size, size));
  }
  return icon;
}

}  // namespace

int runApplication(int argc, char** argv) {
  // The dates of the standard dialogs (file lists) follow the program's language too; Qt
  // reads them from the environment when it starts. Numbers stay as they are.
  ::setenv("LC_TIME", "zh_CN.UTF-8", 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kProgramTitle));
  // The desktop matches the windows to the menu entry and its icon by this name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  QApplication::setWindowIcon(applicationIcon());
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
