#pragma once
// The window "钻孔整合": the list ZKLBK2 of tested piles and their holes, edited by the
// rules of PileGrouping and saved as 检测桩表. Modeless over the main window; closing it
// with unsaved edits asks first.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifndef Q_MOC_RUN  // the meta-object compiler does not read identifiers in Chinese
#include "report/tested_piles.h"
#endif

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace corvane {

class ProjectSession;
class Prompt;

// The captionless prompt " 请输入桩号： " with the edit box PJK31. Enter with a text
// accepts it; Enter on an empty box does nothing; Escape or closing cancels.
class PileNumberPrompt : public QDialog {
  Q_OBJECT
 public:
  PileNumberPrompt(const std::string& proposal, QWidget* parent);
  QLineEdit* box() const { return box_; }
  std::string pileNumber() const;
  // The number the user entered; nullopt when cancelled.
  static std::optional<std::string> ask(const std::string& proposal, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLineEdit* box_;
};

class PileGroupingWindow : public QWidget {
  Q_OBJECT
 public:
  PileGroupingWindow(ProjectSession& session, Prompt& prompt, QWidget* parent);

  // Asks for the pile number of a merge; the pile number prompt unless a test sets another.
  void setPileNumberSource(std::function<std::optional<std::string>(const std::string&)> ask) {
    askPileNumber_ = std::move(ask);
  }

  QTreeWidget* list() const { return list_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* mergeButton() const { return merge_; }
  QPushButton* splitButton() const { return split_; }
  QPushButton* restoreButton() const { return restore_; }
  QPushButton* saveButton() const { return save_; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }
  QToolButton* deleteButton() const { return delete_; }
  const PileGrouping& grouping() const { return grouping_; }

  void mergeSelected();
  void splitSelected();
  void addNewHoles();
  void restore();
  void moveSelected(int step);
  void deleteSelected();
  bool save();
  // Reads 检测桩表 again, as the window does when it opens (after an undo or redo).
  void reload();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::vector<int> selectedRows() const;
  // Tells why and leaves the window unable to save.
  void refuseSaving(const char* why);
  // Shows the list's rows and selects the given ones.
  void fill(const std::vector<int>& select = {});

  ProjectSession& session_;
  Prompt& prompt_;
  PileGrouping grouping_;
  std::function<std::optional<std::string>(const std::string&)> askPileNumber_;
  QTreeWidget* list_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* merge_ = nullptr;
  QPushButton* split_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* save_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  QToolButton* delete_ = nullptr;
};

}  // namespace corvane
