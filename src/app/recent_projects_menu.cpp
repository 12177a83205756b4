#include "app/recent_projects_menu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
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

namespace {

RecentProjects read(QSettings& settings) {
  std::vector<std::string> paths;
  for (const QString& p : settings.value(kKey).toStringList()) paths.push_back(ss(p));
  return RecentProjects(paths);
}

}  // namespace

RecentProjects RecentProjectsMenu::load() const {
  if (settingsFile_.isEmpty()) return {};
  QSettings settings(settingsFile_, QSettings::IniFormat);
  return read(settings);
}

void RecentProjectsMenu::update(const QString& settingsFile,
                                const std::function<void(RecentProjects&)>& change) {
  if (settingsFile.isEmpty()) return;
  QDir().mkpath(QFileInfo(settingsFile).absolutePath());
  // Not the settings' own lock file, which their sync takes while this one is held.
  QLockFile lock(settingsFile + QStringLiteral(".recent-lock"));
  lock.setStaleLockTime(10000);
  // A lock that cannot be had in time (a folder without write access) still lets the list
  // be written, as before there was one.
  const bool locked = lock.tryLock(5000);
  {
    QSettings settings(settingsFile, QSettings::IniFormat);
    RecentProjects list = read(settings);
    change(list);
    QStringList paths;
    for (const std::string& p : list.paths()) paths << qs(p);
    settings.setValue(kKey, paths);
    settings.sync();
  }
  if (locked) lock.unlock();
}

void RecentProjectsMenu::projectOpened(const std::string& path) {
  // Read again first, so projects another running copy opened are kept.
  update(settingsFile_, [&](RecentProjects& list) { list.add(path); });
  rebuild();
  if (!desktopList_.empty())
    addToDesktopRecentList(desktopList_, path,
                           RecentFileUse{kProjectMimeType, "corvane", "corvane %f", std::time(nullptr)});
}

void RecentProjectsMenu::forget(const std::string& path) {
  update(settingsFile_, [&](RecentProjects& list) { list.remove(path); });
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
    update(settingsFile_, [](RecentProjects& list) { list.clear(); });
    rebuild();
  });
}

}  // namespace corvane
