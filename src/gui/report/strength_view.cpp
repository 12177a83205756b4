#include "gui/report/strength_view.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include <cmath>

#include "chart/chart_layout.h"
#include "common/prompt.h"
#include "report/strength_page.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"
#include "store/project_database.h"
#include "ui/qt_painter_surface.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {
// The view is as wide as the log page and at least as high; a deep pile makes it higher.
constexpr int kWidth = ChartLayout::kPageWidth;
constexpr int kHeight = ChartLayout::kPageHeight;
}  // namespace

struct StrengthView::State {
  // The rows of 检测桩表 when the view was opened, in ZHK1 order.
  std::vector<PileRow> piles;
  PileStatistics statistics;
};

StrengthView::StrengthView(QWidget* parent) : QWidget(parent), state_(std::make_unique<State>()) {
  setObjectName(QStringLiteral("HB2"));
  image_ = QImage(kWidth, kHeight, QImage::Format_RGB32);
  image_.fill(Qt::white);
  piles_ = new QComboBox(this);
  piles_->setObjectName(QStringLiteral("ZHK1"));
  label_ = new QLabel(qs(strength_text::kScaleLabel), this);
  label_->setObjectName(QStringLiteral("BQ26"));
  scales_ = new QComboBox(this);
  scales_->setObjectName(QStringLiteral("ZHK2"));
  for (const StrengthScale& s : strengthScales()) scales_->addItem(qs(s.text), s.denominator);
  scales_->setCurrentIndex(kDefaultStrengthScaleItem);
  connect(piles_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) drawPile();
  });
  connect(scales_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) drawPile();
  });
  setZoom(1.0);
}

StrengthView::~StrengthView() = default;

const PileStatistics& StrengthView::statistics() const { return state_->statistics; }

void StrengthView::setZoom(double zoom) {
  zoom_ = zoom;
  setFixedSize(static_cast<int>(std::lround(kWidth * zoom)),
               static_cast<int>(std::lround(image_.height() * zoom)));
  placeControls();
  update();
}

void StrengthView::startCanvas(int height) {
  image_ = QImage(kWidth, std::max(kHeight, height), QImage::Format_RGB32);
  image_.fill(Qt::white);
  {
    QPainter painter(&image_);
    QtPainterSurface surface(painter, &glyphs_);
    drawStrengthTitle(surface);
  }
  setZoom(zoom_);
}

void StrengthView::placeControls() {
  auto z = [this](int v) { return static_cast<int>(std::lround(v * zoom_)); };
  piles_->setGeometry(z(338), z(108), 168, 25);
  label_->move(z(550), z(108) + 4);
  label_->adjustSize();
  scales_->setGeometry(z(617), z(109), 88, 22);
}

bool StrengthView::open(ProjectDatabase& project, Prompt& prompt) {
  project_ = &project;
  prompt_ = &prompt;
  filling_ = true;
  piles_->clear();
  scales_->setCurrentIndex(kDefaultStrengthScaleItem);
  state_->piles.clear();
  state_->statistics = PileStatistics{};
  startCanvas(kHeight);
  const auto rows = loadTestedPiles(project);
  if (!rows) {
    filling_ = false;
    prompt.error("无法读取检测桩表。");
    return true;
  }
  if (!everyRowHasPile(*rows)) {
    filling_ = false;
    prompt.inform(strength_text::kPilesNotSet);
    return false;
  }
  state_->piles = *rows;
  for (const PileRow& r : *rows) piles_->addItem(qs(r.桩号));
  piles_->setCurrentIndex(0);
  filling_ = false;
  drawPile();
  return true;
}

void StrengthView::drawPile() {
  if (!project_ || !project_->isOpen()) return;
  const int index = piles_->currentIndex();
  if (index < 0) return;
  const std::string number = ss(piles_->currentText());
  // Looked up by its place in the list, so that two rows with one pile number both stay
  // reachable; a table changed since the view opened may no longer hold it.
  const auto rows = loadTestedPiles(*project_);
  const PileRow* pile = nullptr;
  if (rows && index < static_cast<int>(rows->size()) && (*rows)[static_cast<std::size_t>(index)].桩号 == number)
    pile = &(*rows)[static_cast<std::size_t>(index)];
  if (rows && !pile)
    for (const PileRow& r : *rows)
      if (r.桩号 == number) {
        pile = &r;
        break;
      }
  if (!pile) {
    prompt_->warn(strength_text::notFound(number));
    return;
  }
  // A failed read has been told: the view shows no groups rather than another pile's.
  state_->statistics =
      loadPileStatistics(*project_, *pile, strengthSettings(*project_)).value_or(PileStatistics{});
  const int denominator = scales_->currentData().toInt();
  // The canvas grows (or shrinks back) with the pile's depth at this scale.
  const int height = strengthPageHeight(state_->statistics, denominator);
  if (height != image_.height()) startCanvas(height);
  {
    QPainter painter(&image_);
    QtPainterSurface surface(painter, &glyphs_);
    drawPileStatistics(surface, state_->statistics, denominator);
  }
  update();
  emit drawn();
}

void StrengthView::forget() {
  project_ = nullptr;
  filling_ = true;
  piles_->clear();
  filling_ = false;
  state_->piles.clear();
  state_->statistics = PileStatistics{};
  image_ = QImage(kWidth, kHeight, QImage::Format_RGB32);
  image_.fill(Qt::white);
  setZoom(zoom_);
}

void StrengthView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (zoom_ == 1.0) p.drawImage(0, 0, image_);
  else {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image_);
  }
  // A single-line border round the white canvas.
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace corvane
