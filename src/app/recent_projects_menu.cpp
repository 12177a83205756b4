#include "app/recent_projects_menu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStringList>

#include <ctime>
#include <vector>

#include "common/app_paths.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

const QString kKey = QStringLiteral("recent/projects");

// Menu texts treat "&" as the mnemonic mark; a file name shows it as it is.
QString menuText(const QString& text) {
  QString t = text;
  return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

RecentProjectsMenu::RecentProjectsMenu(QMenu* menu, QString settingsFile, std::string desktopList,
                                       QObject* parent)
    : QObject(parent), menu_(menu), settingsFile_(std::move(settingsFile)),
      desktopList_(std::move(desktopList)) {
  // Another running copy may have opened projects since: the menu is read when it opens.
  connect(menu_, &QMenu::aboutToShow, this, &RecentProjectsMenu::rebuild);
  rebuild();
}

QString RecentProjectsMenu::standardSettingsFile() {
  const std::string folder = userConfigDirectory();
  if (folder.empty()) return {};
  return qs(folder) + QStringLiteral("/corvane.conf");
}

RecentProjects RecentProjectsMenu::load() const {
  if (settingsFile_.isEmpty()) return {};
  QSettings settings(settingsFile_, QSettings::IniFormat);
  std::vector<std::string> paths;
  for (const QString& p : settings.value(kKey).toStringList()) paths.push_back(ss(p));
  return RecentProjects(paths);
}

void RecentProjectsMenu::store(const RecentProjects& list) {
  if (settingsFile_.isEmpty()) return;
  QSettings settings(settingsFile_, QSettings::IniFormat);
  QStringList paths;
  for (const std::string& p : list.paths()) paths << qs(p);
  settings.setValue(kKey, paths);
  settings.sync();
}

void RecentProjectsMenu::projectOpened(const std::string& path) {
  // Read again first, so projects another running copy opened are kept.
  RecentProjects list = load();
  list.add(path);
  store(list);
  rebuild();
  if (!desktopList_.empty())
    addToDesktopRecentList(desktopList_, path,
                           RecentFileUse{kProjectMimeType, "corvane", "corvane %f", std::time(nullptr)});
}

void RecentProjectsMenu::forget(const std::string& path) {
  RecentProjects list = load();
  if (list.remove(path)) store(list);
  rebuild();
}

void RecentProjectsMenu::rebuild() {
  // An entry may be rebuilt away from inside its own trigger: the old ones go later.
  for (QAction* a : menu_->actions()) {
    menu_->removeAction(a);
    a->deleteLater();
  }
  const RecentProjects list = load();
  int number = 0;
  for (const std::string& p : list.paths()) {
    const QString path = qs(p);
    const QFileInfo info(path);
    ++number;
    // Numbered 1 to 8 for the keyboard; the folder tells files of the same name apart.
    QAction* a = menu_->addAction(QStringLiteral("&%1 %2  [%3]")
                                      .arg(number)
                                      .arg(menuText(info.fileName()), menuText(info.path())));
    a->setData(path);
    a->setToolTip(path);
    a->setStatusTip(path);
    connect(a, &QAction::triggered, this, [this, p] {
      if (open_) open_(p);
    });
  }
  if (list.paths().empty()) {
    menu_->addAction(QString::fromUtf8("（无）"))->setEnabled(false);
    return;
  }
  menu_->addSeparator();
  connect(menu_->addAction(QString::fromUtf8("清除列表")), &QAction::triggered, this, [this] {
    store(RecentProjects());
    rebuild();
  });
}

}  // namespace corvane
