#pragma once
// A drawing surface that writes the page as one CAD drawing exchange (DXF) document of the
// 2007 format, whose texts are UTF-8: millimetres on an A4 sheet with the origin at its
// lower-left corner. Lines and outlines go to the layer of the page part that draws them
// ("frame", "layers", "samples"), texts to "text" in a Song-style text style, black
// fills become SOLID or HATCH entities, and pictures become IMAGE entities that refer to
// PNG files kept beside the drawing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "chart/drawing_surface.h"

namespace corvane {

// One picture file the drawing refers to by name, to be written beside it.
struct DxfPicture {
  std::string fileName;
  Bytes png;
};

class DxfSurface : public DrawingSurface {
 public:
  // The codec encodes the pictures; it must outlive the surface. The picture files are
  // named <pictureStem>_<n>.png.
  DxfSurface(const ImageCodec& codec, std::string pictureStem);

  void setPenWidth(int width) override { penWidth_ = width; }
  void setBrushColor(BrushColor color) override { brush_ = color; }
  void setInkColor(InkColor color) override { ink_ = color; }
  void setFont(int pointSize, bool bold) override;
  void setFontHeight(int height, bool bold) override;
  void clear(int x, int y, int w, int h) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(int x1, int y1, int x2, int y2) override;
  void fillRectangle(int x1, int y1, int x2, int y2) override;
  void drawPolygon(const std::vector<SurfacePoint>& points) override;
  void writeAt(int x, int y, const std::string& text) override;
  void drawImage(const Image& image, int x, int y, int w, int h) override;
  void copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x, int y) override;

  // The complete document.
  std::string document() const;
  // The picture files the document names, each once.
  const std::vector<DxfPicture>& pictures() const { return pictures_; }

  // The names the drawing uses.
  static constexpr const char* kFrameLayer = "frame";
  static constexpr const char* kTextLayer = "text";
  static constexpr const char* kLayersLayer = "layers";
  static constexpr const char* kSamplesLayer = "samples";
  static constexpr const char* kTextStyle = "宋体";

 private:
  struct PlacedImage {
    std::uint32_t handle = 0;
    std::uint32_t reactor = 0;
    std::size_t picture = 0;
  };
  struct PictureDef {
    std::uint32_t handle = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> reactors;
  };

  std::uint32_t next() { return nextHandle_++; }
  // The common head of an entity in model space on the layer.
  std::string entityHead(const char* type, const std::string& layer, bool inked);
  const char* partLayer() const;
  void polyline(const std::vector<SurfacePoint>& points);
  void solid(const std::vector<SurfacePoint>& points);
  std::size_t pictureOf(const Image& image);

  std::string header() const;
  std::string classes() const;
  std::string tables() const;
  std::string blocks() const;
  std::string objects() const;

  const ImageCodec& codec_;
  std::string pictureStem_;
  int penWidth_ = 0;
  BrushColor brush_ = BrushColor::White;
  InkColor ink_;
  double fontUnits_ = 12;  // em height in page units

  std::uint32_t nextHandle_ = 1;
  // Handles of the fixed records, taken before any entity.
  struct Fixed {
    std::uint32_t vportTable, vport, ltypeTable, byBlock, byLayer, continuous, layerTable;
    std::uint32_t layer0, frame, text, layers, samples;
    std::uint32_t styleTable, standardStyle, songStyle, viewTable, ucsTable, appidTable, acad;
    std::uint32_t dimstyleTable, dimstyle, blockRecordTable, modelRecord, paperRecord;
    std::uint32_t modelBlock, modelEnd, paperBlock, paperEnd;
    std::uint32_t rootDict, groupDict, layoutDict, modelLayout, paperLayout, imageDict, imageVars;
  } h_{};

  std::string entities_;
  std::vector<DxfPicture> pictures_;
  std::vector<PictureDef> defs_;
  std::vector<PlacedImage> images_;
  std::map<std::string, std::size_t> pictureIndex_;
};

// Text as a DXF text value: one line, control characters as ^-escapes, a literal "^" as
// "^ ", runs of "%" that would read as control codes kept literal, invalid UTF-8 repaired.
std::string dxfText(const std::string& text);

}  // namespace corvane
