#pragma once
// "最近打开的工程" under 文件: the projects opened last, kept in the user's configuration
// (so every running copy of the program and the next start see them), and the desktop's
// list of recently used files, told of every project opened.
#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "common/recent_files.h"

class QMenu;

namespace corvane {

class RecentProjectsMenu : public QObject {
  Q_OBJECT
 public:
  // The MIME type the desktop files give project files.
  static constexpr const char* kProjectMimeType = "application/x-corvane-project";

  // settingsFile: the settings file that keeps the list; desktopList: the desktop's list
  // of recently used files (empty: it is not told).
  RecentProjectsMenu(QMenu* menu, QString settingsFile, std::string desktopList,
                     QObject* parent = nullptr);

  // The standard places: the settings in the user's configuration folder, the desktop's
  // list in the user's data folder.
  static QString standardSettingsFile();

  // Puts a project that was opened first in both lists.
  void projectOpened(const std::string& path);
  // Takes a project out of the program's list (its file is gone).
  void forget(const std::string& path);
  // The list as the settings keep it now.
  RecentProjects load() const;
  // Reads the list, changes it and writes it back under a lock, so that copies of the
  // program opening projects at the same moment all keep theirs.
  static void update(const QString& settingsFile, const std::function<void(RecentProjects&)>& change);

  // Runs when an entry is picked, with its path.
  void setOpenHandler(std::function<void(const std::string&)> open) { open_ = std::move(open); }

  // Fills the menu from the settings.
  void rebuild();

 private:

  QMenu* menu_;
  QString settingsFile_;
  std::string desktopList_;
  std::function<void(const std::string&)> open_;
};

}  // namespace corvane
