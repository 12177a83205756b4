/*
 * Checks that SvgSurface writes one SVG element per drawing call on an 840 by 1188 unit page,
 * which is 4 units per millimetre of A4. Pen, brush, font and ink settings are state on the
 * surface that changes the calls after them. document() can be read again after more drawing.
 * Pictures go through the codec passed to the constructor.
 */
#include "chart/svg_surface.h"

#include <gtest/gtest.h>

#include "chart_fixture.h"

namespace corvane::test {
namespace {

TEST(SvgSurface, OneElementPerCallInPageUnits) {
  FakeCodec codec;
  SvgSurface svg(codec);
  svg.setPenWidth(2);
  svg.drawLine(120, 140, 760, 140);
  svg.setPenWidth(0);
  svg.setBrushColor(BrushColor::Black);
  // The rectangle is given by its corners, so 134..140 and 1051..1059 become width 6 and height 8.
  // With pen width 0 the outline is still written with stroke-width 1.
  svg.drawRectangle(134, 1051, 140, 1059);
  svg.drawPolygon({{220, 1051}, {226, 1051}, {223, 1059}});
  svg.setBrushColor(BrushColor::White);
  svg.setFont(9, false);
  // The control byte \x01 is expected to come out as U+FFFD, whose UTF-8 bytes end the expected
  // text below.
  svg.writeAt(144, 1050, "a<b & \"c\"\x01");
  // setFontHeight takes page units directly, unlike setFont's points, so 35 stays 35.
  svg.setFontHeight(35, true);
  svg.writeAt(280, 91, "钻芯检测综合柱状图");
  const std::string doc = svg.document();
  EXPECT_NE(doc.find("viewBox=\"0 0 840 1188\" width=\"210mm\" height=\"297mm\""), std::string::npos);
  EXPECT_NE(doc.find("<line x1=\"120\" y1=\"140\" x2=\"760\" y2=\"140\" stroke=\"black\" stroke-width=\"2\"/>"),
            std::string::npos);
  EXPECT_NE(doc.find("<rect x=\"134\" y=\"1051\" width=\"6\" height=\"8\" fill=\"black\" stroke=\"black\" stroke-width=\"1\"/>"),
            std::string::npos);
  EXPECT_NE(doc.find("<polygon points=\"220,1051 226,1051 223,1059\" fill=\"black\""), std::string::npos);
  // The text at the coordinates handed to writeAt, escaped; 9 points are 12 page units.
  EXPECT_NE(doc.find("<text x=\"144\" y=\"1050\" dominant-baseline=\"text-before-edge\" "
                     "font-size=\"12\">a&lt;b &amp; &quot;c&quot;\xEF\xBF\xBD</text>"),
            std::string::npos);
  EXPECT_NE(doc.find("font-size=\"35\" font-weight=\"bold\">钻芯检测综合柱状图</text>"),
            std::string::npos);
  // A coloured ink strokes the lines and fills the texts after it.
  svg.setInkColor(kBlueInk);
  svg.drawLine(10, 20, 30, 20);
  svg.writeAt(10, 5, "4-1");
  const std::string blue = svg.document();
  EXPECT_NE(blue.find("<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"20\" stroke=\"#0000ff\""), std::string::npos);
  EXPECT_NE(blue.find("fill=\"#0000ff\">4-1</text>"), std::string::npos);
  // Runs of blanks in texts are not collapsed.
  EXPECT_NE(doc.find("xml:space=\"preserve\""), std::string::npos);
}

TEST(SvgSurface, PicturesAsDataUrisAndWhiteForEmpty) {
  FakeCodec codec;
  SvgSurface svg(codec);
  Image img = codec.decode(FakeCodec::picture(3, 2));
  svg.drawImage(img, 261, 301, 63, 79);
  svg.drawImage(img, 261, 401, 63, 79);
  // An empty picture becomes a white rectangle with no stroke. An empty copy source gives a white
  // picture of the copied size, 9 by 15, encoded through the codec at the destination 288,472.
  svg.drawImage(Image{}, 261, 501, 63, 9);
  svg.copyImageRegion(Image{}, 0, 0, 9, 15, 288, 472);
  const std::string doc = svg.document();
  // FakeCodec "PNG" of 3 x 2 is P N G 3 2.
  const std::string uri = "data:image/png;base64," + base64({'P', 'N', 'G', 3, 2});
  EXPECT_NE(doc.find("<image x=\"261\" y=\"301\" width=\"63\" height=\"79\" "
                     "preserveAspectRatio=\"none\" xlink:href=\"" + uri + "\"/>"),
            std::string::npos);
  EXPECT_NE(doc.find("<rect x=\"261\" y=\"501\" width=\"63\" height=\"9\" fill=\"white\"/>"),
            std::string::npos);
  // The missing symbol: a white 9 x 15 picture.
  const std::string white = "data:image/png;base64," + base64({'P', 'N', 'G', 9, 15});
  EXPECT_NE(doc.find("<image x=\"288\" y=\"472\" width=\"9\" height=\"15\" "
                     "preserveAspectRatio=\"none\" xlink:href=\"" + white + "\"/>"),
            std::string::npos);
  // Padding: three bytes make four characters, two bytes leave one '=' and one byte leaves two.
  EXPECT_EQ(base64({'M', 'a', 'n'}), "TWFu");
  EXPECT_EQ(base64({'M', 'a'}), "TWE=");
  EXPECT_EQ(base64({'M'}), "TQ==");
}

}  // namespace
}  // namespace corvane::test
