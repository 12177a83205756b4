#pragma once
// "设置": the per-project settings in four tabs. What the controls show and store is the
// SettingsForm's; this window only lays the controls out and follows them.
#include <QDialog>

#include <string>
#include <vector>

#include "patterns/settings_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace corvane {

class ProjectDatabase;
class Prompt;

class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  // templateFolders: where the FORM template files are listed from.
  SettingsWindow(ProjectDatabase& project, Prompt& prompt,
                 const std::vector<std::string>& templateFolders, QWidget* parent = nullptr);

  // Modal over parent; true when the settings were confirmed and kept.
  static bool openSettingsWindow(ProjectDatabase& project, Prompt& prompt, QWidget* parent);

  // The form as the controls now stand.
  SettingsForm form() const;
  QTabWidget* tabs() const { return tabs_; }

 private:
  void display(const SettingsForm& f);
  void confirm();
  void onReportPageNumbers(bool on);

  ProjectDatabase& project_;
  Prompt& prompt_;
  QTabWidget* tabs_;
  QLineEdit* tolerance_;
  QRadioButton* noRounding_;
  QRadioButton* halfUp_;
  QRadioButton* oddUpEvenDown_;
  QCheckBox* oneDecimal_;
  QComboBox* cadTemplate_;
  QComboBox* reportTemplate_;
  QRadioButton* layout1_;
  QRadioButton* layout2_;
  QRadioButton* automatic_;
  QRadioButton* custom_;
  QCheckBox* proofread_;
  QCheckBox* ownPages_;
  QCheckBox* reportPages_;
  QLineEdit* startPage_;
  QLineEdit* fontSize_;
  QCheckBox* keep_;
};

}  // namespace corvane
