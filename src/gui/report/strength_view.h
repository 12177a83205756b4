#pragma once
// HB2: the core strength statistics view on the chart panel, with the pile list ZHK1,
// the label "按比例显示" and the scale list ZHK2. It draws through the core's statistics
// layout into its own page image; it writes nothing to the project.
#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

#include "ui/glyph_mask_cache.h"

class QComboBox;
class QLabel;

namespace corvane {

class ProjectDatabase;
class Prompt;
struct PileStatistics;

class StrengthView : public QWidget {
  Q_OBJECT
 public:
  explicit StrengthView(QWidget* parent);
  ~StrengthView() override;

  // The "抗压强度" command: the title, scale 1:200, the piles of 检测桩表 and the first
  // pile drawn. False, after telling the user, when the piles are not all set up (the
  // caller then opens "钻孔整合").
  bool open(ProjectDatabase& project, Prompt& prompt);
  // Draws the pile chosen in ZHK1 at the scale of ZHK2.
  void drawPile();
  // The project is going away: nothing of it stays on show.
  void forget();

  QComboBox* pileBox() const { return piles_; }
  QComboBox* scaleBox() const { return scales_; }
  // The canvas: the log page's width, and as high as the pile on show needs at its scale.
  const QImage& image() const { return image_; }
  int pageHeight() const { return image_.height(); }
  // The statistics of the pile last drawn.
  const PileStatistics& statistics() const;
  void setZoom(double zoom);

 signals:
  // A pile was drawn: the keyboard focus goes back to the chart's scroll bar.
  void drawn();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void placeControls();
  // A white canvas of the height with the title on it.
  void startCanvas(int height);

  ProjectDatabase* project_ = nullptr;
  Prompt* prompt_ = nullptr;
  QComboBox* piles_;
  QLabel* label_;
  QComboBox* scales_;
  QImage image_;
  GlyphMaskCache glyphs_;
  struct State;
  std::unique_ptr<State> state_;
  double zoom_ = 1.0;
  bool filling_ = false;
};

}  // namespace corvane
