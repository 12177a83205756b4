// Pictures of the program as a user sees it, for looking at by eye (best under a real X
// server with a window manager): the main window with the example project, the hole
// selection dialog, the recent projects under 文件, a standard file dialog, the log page
// on show, and the strength view of a two-hole pile at 1:50 and 1:200, with Qt's Chinese
// translation loaded as at start. Usage: bin/screenshots OUT_DIR (beside the program, whose
// data it uses)
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <optional>
#include <string>

#include "app/chart_area.h"
#include "app/commands.h"
#include "app/hole_navigator.h"
#include "app/main_window.h"
#include "common/prompt.h"
#include "gui/report/strength_view.h"
#include "gui/shared/hole_selection_dialog.h"
#include "ui/chart_canvas.h"
#include "ui/translation.h"
#ifndef Q_MOC_RUN
#include "app/core/demo_project.h"
#include "store/project_database.h"
#endif

using namespace corvane;

namespace {

// Every question answered No, every message only printed: nothing waits for a person.
class QuietPrompt : public Prompt {
 public:
  Answer ask(const std::string& text, Buttons, Icon, const std::string&) override {
    std::fprintf(stderr, "screenshots: %s\n", text.c_str());
    return Answer::No;
  }
  std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
};

QString out;
bool failed = false;

void save(QWidget* w, const char* name) {
  if (!QTest::qWaitForWindowExposed(w->window())) {
    std::fprintf(stderr, "screenshots: %s never showed\n", name);
    failed = true;
    return;
  }
  QTest::qWait(300);
  const QString path = out + QLatin1Char('/') + QLatin1String(name);
  if (!w->grab().save(path)) {
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    failed = true;
  }
}

void saveImage(const QImage& image, const char* name) {
  const QString path = out + QLatin1Char('/') + QLatin1String(name);
  if (!image.save(path)) {
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    failed = true;
  }
}

// Opens the hole of the selection dialog's row as a user does: the row, then Enter.
void openRow(QAbstractItemView* list, int row) {
  list->setFocus();
  list->setCurrentIndex(list->model()->index(row, 1));
  QTest::keyClick(list, Qt::Key_Return);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshots OUT_DIR\n");
    return 2;
  }
  out = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "screenshots: cannot make %s\n", argv[1]);
    return 1;
  }
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  if (!installChineseTranslation(app))
    std::fprintf(stderr, "screenshots: Qt's Chinese translation is not installed\n");
  QTemporaryDir dir;
  const QString demo = dir.filePath(QStringLiteral("示例工程.gcs"));
  QuietPrompt prompt;
  {
    std::string error;
    if (!makeDemoProject(demo.toStdString(), prompt, error)) {
      std::fprintf(stderr, "screenshots: %s\n", error.c_str());
      return 1;
    }
  }
  MainWindow w(&prompt);
  w.resize(960, 900);
  w.show();
  w.startUp({demo.toStdString()});
  if (!QTest::qWaitForWindowExposed(&w)) return 1;
  if (HoleSelectionDialog* d = w.navigator().selectionDialog()) openRow(d->list(), 1);
  save(&w, "main-window.png");
  saveImage(w.chartArea()->page()->image(), "log-page.png");

  w.commands().action(Command::OtherHole)->trigger();  // the dialog with the hole on show
  if (HoleSelectionDialog* d = w.navigator().selectionDialog()) {
    save(d, "hole-selection.png");
    d->close();
  }

  // 文件 → 最近打开的工程, which lists the project opened at start.
  QMenu* recent = w.commands().recentMenu();
  recent->popup(w.mapToGlobal(QPoint(60, 60)));
  save(recent, "recent-projects.png");
  recent->close();

  QFileDialog files(&w, QStringLiteral("打开工程"), dir.path(),
                    QStringLiteral("钻芯数据文件 (*.gcs);;所有文件 (*.*)"));
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.show();
  save(&files, "file-dialog.png");
  files.close();

  // 抗压强度: the first pile (two holes) at both scales, the whole drawing.
  w.commands().action(Command::Strength)->trigger();
  StrengthView* strength = w.chartArea()->strengthView();
  for (const char* scale : {"1:200", "1:50"}) {
    strength->scaleBox()->setCurrentText(QString::fromLatin1(scale));
    strength->drawPile();
    save(strength, scale[2] == '2' ? "strength-1-200.png" : "strength-1-50.png");
  }
  w.close();
  return failed ? 1 : 0;
}
