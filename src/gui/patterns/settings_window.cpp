/*
 * Builds the 设置 dialog with four tabs and a keep-as-template box. A SettingsForm loaded from the
 * project is shown by display, and form reads the widgets back into one. confirm passes the form
 * to confirmSettingsForm, which decides whether it is stored; when it is not, checkSettingsForm
 * names the bad field and the window switches to that field's tab and selects its text. Each of
 * the three radio groups may show no choice, read back as Unset. The 保留一位小数 box follows the
 * rounding radios, not the user.
 */
#include "gui/patterns/settings_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/shared/editor_fields.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// Sets the object name and returns the same pointer, so widgets are named as they are made; names
// are read as Latin-1.
template <typename W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* text) {
  return named(new QRadioButton(u(text), parent), name);
}

// Radios of one group; a group may also have none chosen (a stored value no radio shows).
QButtonGroup* exclusive(QWidget* owner, std::initializer_list<QRadioButton*> radios) {
  // The group is owned by owner; the code reaches it later through any radio's group().
  auto* group = new QButtonGroup(owner);
  for (QRadioButton* r : radios) group->addButton(r);
  return group;
}

// Example: button null clears every radio of the group, which is how a stored Unset shows.
void setChecked(QButtonGroup* group, QAbstractButton* button) {
  // An exclusive group cannot be emptied by unchecking its checked button.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(b == button);
  group->setExclusive(true);
}

QComboBox* templateBox(QWidget* parent, const char* name, const std::vector<std::string>& items) {
  auto* box = named(new QComboBox(parent), name);
  // Editable: a stored name shows whether or not its file is in the list.
  box->setEditable(true);
  // NoInsert: typing a name does not add it to the list.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& i : items) box->addItem(qs(i));
  return box;
}

QWidget* page(QTabWidget* tabs, const char* title) {
  auto* w = new QWidget(tabs);
  tabs->addTab(w, u(title));
  return w;
}

}  // namespace

SettingsWindow::SettingsWindow(ProjectDatabase& project, Prompt& prompt,
                               const std::vector<std::string>& folders, QWidget* parent)
    : QDialog(parent), project_(project), prompt_(prompt) {
  setObjectName(QStringLiteral("SZ"));
  setWindowTitle(u("设置"));
  setModal(true);

  tabs_ = named(new QTabWidget(this), "GJXZJ");
  tabs_->setMinimumSize(336, 218);

  // 检测结果: the strength group.
  {
    QWidget* tab = page(tabs_, "检测结果");
    auto* group = new QGroupBox(u("砼抗压强度代表值"), tab);
    tolerance_ = named(new QLineEdit(group), "XC");
    tolerance_->setFixedWidth(48);
    auto* sentence = new QHBoxLayout;
    sentence->setSpacing(2);
    sentence->addWidget(new QLabel(u("一根桩不同孔取样深度±"), group));
    sentence->addWidget(tolerance_);
    sentence->addWidget(new QLabel(u("m，按同一深度统计。"), group));
    sentence->addStretch();
    noRounding_ = radio(group, "DXK1", "不取舍");
    halfUp_ = radio(group, "DXK4", "四舍五入");
    oddUpEvenDown_ = radio(group, "DXK5", "奇进偶舍");
    // The returned group is not kept here; display reaches it through noRounding_->group().
    exclusive(this, {noRounding_, halfUp_, oddUpEvenDown_});
    oneDecimal_ = named(new QCheckBox(u("保留一位小数"), group), "XZK4");
    // It only shows whether the chosen rule rounds; the radios set it.
    oneDecimal_->setAttribute(Qt::WA_TransparentForMouseEvents);
    oneDecimal_->setFocusPolicy(Qt::NoFocus);
    auto* rules = new QHBoxLayout;
    rules->addWidget(noRounding_);
    rules->addWidget(halfUp_);
    rules->addWidget(oddUpEvenDown_);
    rules->addStretch();
    auto* g = new QVBoxLayout(group);
    g->addLayout(sentence);
    g->addLayout(rules);
    g->addWidget(oneDecimal_);
    auto* l = new QVBoxLayout(tab);
    l->addWidget(group);
    l->addStretch();
  }

  // 柱状图: the drawing template.
  {
    QWidget* tab = page(tabs_, "柱状图");
    auto* group = new QGroupBox(u("转CAD模板"), tab);
    cadTemplate_ = templateBox(group, "CADMB", templateNames(folders, kCadTemplatePrefix,
                                                             kCadTemplateSuffix));
    (new QVBoxLayout(group))->addWidget(cadTemplate_);
    // Nothing in this program draws from it: the DXF export writes the log as it is.
    group->setToolTip(u("所选模板名随工程保存，供交换工程文件的其他程序沿用；"
                        "本程序导出DXF时不使用模板。"));
    auto* l = new QVBoxLayout(tab);
    l->addWidget(group);
    l->addStretch();
  }

  // 文字报告: the report template, its layout, the conclusions and proofreading first.
  {
    QWidget* tab = page(tabs_, "文字报告");
    auto* templ = new QGroupBox(u("报告模板"), tab);
    reportTemplate_ = templateBox(templ, "DOCMB", templateNames(folders, kReportTemplatePrefix,
                                                                kReportTemplateSuffix));
    (new QVBoxLayout(templ))->addWidget(reportTemplate_);
    auto* layout = new QGroupBox(u("版式"), tab);
    layout1_ = radio(layout, "DXK2", "版式1");
    layout2_ = radio(layout, "DXK3", "版式2");
    exclusive(this, {layout1_, layout2_});
    auto* ll = new QHBoxLayout(layout);
    ll->addWidget(layout1_);
    ll->addWidget(layout2_);
    auto* conclusions = new QGroupBox(u("结论"), tab);
    automatic_ = radio(conclusions, "DXK6", "自  动");
    custom_ = radio(conclusions, "DXK7", "自定义");
    exclusive(this, {automatic_, custom_});
    auto* cl = new QHBoxLayout(conclusions);
    cl->addWidget(automatic_);
    cl->addWidget(custom_);
    proofread_ = named(new QCheckBox(u("生成文字报告前自动校对柱状图。"), tab), "XZK1");
    auto* row = new QHBoxLayout;
    row->addWidget(layout);
    row->addWidget(conclusions);
    auto* l = new QVBoxLayout(tab);
    // Where these take effect: only when the written report is made.
    const QString forReport = u("生成文字报告时使用（成果报告 › 生成文字报告…）。");
    // The same tooltip goes on the template group, the layout group and the proofreading box.
    for (QWidget* w : std::initializer_list<QWidget*>{templ, layout, proofread_})
      w->setToolTip(forReport);
    l->addWidget(templ);
    l->addLayout(row);
    l->addWidget(proofread_);
    l->addStretch();
  }

  // 打印输出: the page numbers.
  {
    QWidget* tab = page(tabs_, "打印输出");
    auto* group = new QGroupBox(u("页码"), tab);
    ownPages_ = named(new QCheckBox(u("柱状图独立页码"), group), "XZK2");
    reportPages_ = named(new QCheckBox(u("插入报告  起始页码："), group), "XZK3");
    startPage_ = named(new QLineEdit(group), "BJK1");
    startPage_->setFixedWidth(48);
    fontSize_ = named(new QLineEdit(group), "BJK2");
    fontSize_->setFixedWidth(48);
    auto* fontLabel = new QLabel(u("字体"), group);
    fontLabel->setBuddy(fontSize_);
    auto* g = new QGridLayout(group);
    // The own-page-numbers box spans all three columns; the stretch on column 2 keeps the two edit
    // boxes narrow at the left.
    g->addWidget(ownPages_, 0, 0, 1, 3);
    g->addWidget(reportPages_, 1, 0);
    g->addWidget(startPage_, 1, 1);
    g->addWidget(fontLabel, 2, 0, Qt::AlignRight);
    g->addWidget(fontSize_, 2, 1);
    g->setColumnStretch(2, 1);
    auto* l = new QVBoxLayout(tab);
    l->addWidget(group);
    l->addStretch();
  }

  keep_ = named(new QCheckBox(u("以上设置保存作为模板应用于所有工程。"), this), "XZK5");
  const EditorButtons buttons = makeEditorButtons(this, [this] { confirm(); });
  auto* row = new QHBoxLayout;
  addButtons(row, buttons);
  auto* main = new QVBoxLayout(this);
  main->addWidget(tabs_);
  main->addWidget(keep_);
  main->addLayout(row);
  setMinimumSize(359, 312);

  for (QLineEdit* box : {tolerance_, startPage_, fontSize_}) {
    watchField(box);
    // Enter in any of the three boxes confirms, as the OK button does.
    onEnter(box, [this] { confirm(); });
  }
  // clicked fires only on user action, not on setChecked, so display can load a stored oneDecimal
  // that differs from what the rule implies.
  connect(noRounding_, &QRadioButton::clicked, this, [this] { oneDecimal_->setChecked(false); });
  for (QRadioButton* r : {halfUp_, oddUpEvenDown_})
    connect(r, &QRadioButton::clicked, this, [this] { oneDecimal_->setChecked(true); });
  // Whatever reaches it, the box goes back to what the chosen rule says.
  connect(oneDecimal_, &QCheckBox::clicked, this, [this] {
    oneDecimal_->setChecked(halfUp_->isChecked() || oddUpEvenDown_->isChecked());
  });
  // toggled also fires on setChecked; display blocks it while loading.
  connect(reportPages_, &QCheckBox::toggled, this, &SettingsWindow::onReportPageNumbers);

  // Loaded after the connections, and display blocks the one signal that would alter the loaded
  // page boxes.
  display(loadSettingsForm(project_));
  tabs_->setCurrentIndex(0);
}

void SettingsWindow::display(const SettingsForm& f) {
  tolerance_->setText(qs(f.sampleTolerance));
  auto* rounding = noRounding_->group();
  // Example: a stored Rounding::Unset passes null, so no rule is checked and form reads Unset
  // back.
  setChecked(rounding, f.rounding == Rounding::None            ? noRounding_
                       : f.rounding == Rounding::HalfUp        ? halfUp_
                       : f.rounding == Rounding::OddUpEvenDown ? oddUpEvenDown_
                                                               : nullptr);
  oneDecimal_->setChecked(f.oneDecimal);
  cadTemplate_->setCurrentText(qs(f.cadTemplate));
  reportTemplate_->setCurrentText(qs(f.reportTemplate));
  setChecked(layout1_->group(), f.layout == ReportLayout::First    ? layout1_
                                : f.layout == ReportLayout::Second ? layout2_
                                                                   : nullptr);
  setChecked(automatic_->group(), f.conclusions == ConclusionMode::Automatic ? automatic_
                                  : f.conclusions == ConclusionMode::Custom  ? custom_
                                                                             : nullptr);
  proofread_->setChecked(f.proofreadBeforeReport);
  ownPages_->setChecked(f.ownPageNumbers);
  {
    // Without the blocker, loading would run onReportPageNumbers and replace the stored start page
    // and font size.
    const QSignalBlocker quiet(reportPages_);
    reportPages_->setChecked(f.reportPageNumbers);
  }
  startPage_->setText(qs(f.startPage));
  fontSize_->setText(qs(f.fontSize));
  startPage_->setEnabled(f.pageBoxesEnabled);
  fontSize_->setEnabled(f.pageBoxesEnabled);
  keep_->setChecked(f.keepAsDefaults);
}

SettingsForm SettingsWindow::form() const {
  SettingsForm f;
  f.sampleTolerance = ss(tolerance_->text());
  f.rounding = noRounding_->isChecked()      ? Rounding::None
               : halfUp_->isChecked()        ? Rounding::HalfUp
               : oddUpEvenDown_->isChecked() ? Rounding::OddUpEvenDown
                                             : Rounding::Unset;
  f.oneDecimal = oneDecimal_->isChecked();
  f.cadTemplate = ss(cadTemplate_->currentText());
  f.reportTemplate = ss(reportTemplate_->currentText());
  f.layout = layout1_->isChecked()   ? ReportLayout::First
             : layout2_->isChecked() ? ReportLayout::Second
                                     : ReportLayout::Unset;
  f.conclusions = automatic_->isChecked() ? ConclusionMode::Automatic
                  : custom_->isChecked()  ? ConclusionMode::Custom
                                          : ConclusionMode::Unset;
  f.proofreadBeforeReport = proofread_->isChecked();
  f.ownPageNumbers = ownPages_->isChecked();
  f.reportPageNumbers = reportPages_->isChecked();
  f.startPage = ss(startPage_->text());
  f.fontSize = ss(fontSize_->text());
  // Whether the page boxes are enabled is read back from the widget, so it round-trips through
  // display.
  f.pageBoxesEnabled = startPage_->isEnabled();
  f.keepAsDefaults = keep_->isChecked();
  return f;
}

// The current form is passed to SettingsForm::setReportPageNumbers together with the project's
// stored 起始页 and 插入页码字体 values; only the two boxes' text and enabled state are written back from
// its result.
void SettingsWindow::onReportPageNumbers(bool on) {
  SettingsForm f = form();
  f.setReportPageNumbers(on, project_.setting("起始页"), project_.setting("插入页码字体"));
  startPage_->setText(qs(f.startPage));
  fontSize_->setText(qs(f.fontSize));
  startPage_->setEnabled(f.pageBoxesEnabled);
  fontSize_->setEnabled(f.pageBoxesEnabled);
}

void SettingsWindow::confirm() {
  const SettingsForm f = form();
  if (confirmSettingsForm(project_, prompt_, f)) {
    accept();
    return;
  }
  // The window stays open on the value to correct.
  const std::optional<std::string> wrong = checkSettingsForm(f);
  if (!wrong) return;
  // The message names the field: the tolerance and start-page messages map to their boxes, and any
  // other goes to the font size.
  QLineEdit* box = *wrong == settings_text::kBadTolerance ? tolerance_
                   : *wrong == settings_text::kBadStartPage ? startPage_
                                                            : fontSize_;
  // Two steps up from a box reach its tab page: the box's parent is its group, and the group's
  // parent is the page.
  tabs_->setCurrentWidget(box->parentWidget()->parentWidget());
  box->setFocus();
  box->selectAll();
}

// True only when the window was accepted, which happens only after confirmSettingsForm succeeded.
bool SettingsWindow::openSettingsWindow(ProjectDatabase& project, Prompt& prompt,
                                        QWidget* parent) {
  SettingsWindow window(project, prompt, templateFolders(), parent);
  return window.exec() == QDialog::Accepted;
}

}  // namespace corvane
