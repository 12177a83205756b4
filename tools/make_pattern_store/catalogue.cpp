/*
 * Builds the catalogue of delivered patterns, a list of names each paired with a function that
 * draws one repeating tile, along with the list of names that must be present and the small
 * weathering symbols. Drawing runs in layers: glyph factories return lambdas that draw one mark at
 * a given point, grid and scatter decide where marks go and call a glyph at each place, and family
 * helpers such as clay, rock and bricks combine the two for a whole kind of ground. Nothing is
 * drawn here; each entry's lambda draws on the Tile it is later given. The three lists are
 * function-local statics, built on the first call and then returned by reference.
 */
#include "catalogue.h"

#include <cmath>

// The delivered patterns follow the usual legend of Chinese geotechnical logs: dots for
// sands (smaller and denser the finer the sand), short dashes for clays, slashes for silty
// clays, circles for rounded gravel and pebbles, triangles and angular blocks for angular
// gravel and broken stone, diagonal lines for fills, grass tufts for topsoil, waves for
// soft muds; rocks are drawn between horizontal bedding lines with the marks of their
// grains, carbonates as brick courses, intrusive rocks with crosses, volcanic rocks with
// "V" marks and metamorphic rocks with wavy foliation. A mixed lithology combines the
// marks of its parts.
//
// Tiles are 128 x 128 pixels with 2-pixel strokes; the log and the picker show them at
// half size, so a stroke comes out one screen pixel wide.
//
// The order below is the order of the ids (1..128) and must never change: layers in
// existing projects refer to patterns by name, and the ids 1..128 are the protected set.
// New patterns belong in user imports, not here.

namespace corvane::tools {

namespace {

// Tile edge and wrap period for every helper below. The steps used in the catalogue (8, 16, 32,
// 64) divide 128, so a grid with one of them has whole rows and columns and lines up with its
// neighbours when tiles repeat.
constexpr int T = 128;  // tile size

using Glyph = std::function<void(Tile&, double x, double y, int index)>;

// Calls g on a grid of positions covering the tile; odd rows shift by half a step when
// staggered. Steps should divide the tile size so the grid repeats seamlessly.
void grid(Tile& t, int stepX, int stepY, double x0, double y0, bool stagger, const Glyph& g,
          std::uint32_t seed = 0, double jitter = 0) {
  // A generator local to this call, seeded from seed, so the offsets one grid call draws do not
  // depend on anything drawn before it in the same tile.
  Jitter j(seed);
  // Counts positions in row-major order across the whole tile and is handed to the glyph; alt and
  // blockG read it.
  int index = 0;
  // There are ceil(T / step) rows and columns: stepY 16 gives rows 0..7, and stepY equal to T, as
  // rock passes, gives a single row.
  for (int row = 0; row * stepY < T; ++row) {
    for (int col = 0; col * stepX < T; ++col) {
      // With stagger, odd rows move right by half a step: stepX 16 and x0 8 put row 0 at 8, 24,
      // ... and row 1 at 16, 32, ... 128.
      double x = x0 + col * stepX + ((stagger && (row % 2)) ? stepX / 2.0 : 0.0);
      double y = y0 + row * stepY;
      // Jitter is applied after staggering, drawing x before y for each position; changing that
      // order changes the positions a seed produces.
      if (jitter > 0) {
        x += j(jitter);
        y += j(jitter);
      }
      // Each row of 128 / 16 = 8 columns starts on an even index (row 1 begins at 8), so a two-way
      // alt pattern repeats the same way along every row.
      g(t, x, y, index++);
    }
  }
}

// Calls g at `count` pseudo-random positions at least minDistance apart (measured across
// the tile's wrapped edges), like grains in a legend; gives up on a position after many
// tries so that a crowded request still ends.
void scatter(Tile& t, int count, double minDistance, std::uint32_t seed, const Glyph& g) {
  // Holds the accepted positions; every candidate is tested against all of them before being kept.
  Jitter j(seed);
  std::vector<std::pair<double, double>> placed;
  // The try budget is count * 200, so a request of 230 grains stops after 46000 candidates even if
  // fewer grains fit; the glyph is then called fewer than count times.
  for (int tries = 0; static_cast<int>(placed.size()) < count && tries < count * 200; ++tries) {
    // A candidate is the tile centre moved on each axis by a value drawn from the seeded generator
    // with T / 2 as its argument.
    const double x = T / 2.0 + j(T / 2.0), y = T / 2.0 + j(T / 2.0);
    bool clear = true;
    for (const auto& [px, py] : placed) {
      // Distance is measured on the wrapped tile: points at x = 2 and x = 126 are 4 apart, not
      // 124, so grains near opposite edges keep their spacing across the seam.
      double dx = std::abs(px - x), dy = std::abs(py - y);
      dx = std::min(dx, T - dx);
      dy = std::min(dy, T - dy);
      // Squared values are compared to avoid a square root; a pair exactly minDistance apart is
      // accepted.
      if (dx * dx + dy * dy < minDistance * minDistance) {
        clear = false;
        break;
      }
    }
    if (clear) placed.emplace_back(x, y);
  }
  // Glyphs are drawn only after placement ends, so index follows the order of acceptance; sandMix
  // depends on this to give the first n1 grains the first size.
  int index = 0;
  for (const auto& [x, y] : placed) g(t, x, y, index++);
}

// --- glyphs -------------------------------------------------------------------------
Glyph dotG(double d) { return [d](Tile& t, double x, double y, int) { t.dot(x, y, d); }; }
// A horizontal stroke of length len centred on the point.
Glyph dashG(double len) {
  return [len](Tile& t, double x, double y, int) { t.line(x - len / 2, y, x + len / 2, y); };
}
Glyph ringG(double rx, double ry) {
  return [rx, ry](Tile& t, double x, double y, int) { t.ellipse(x, y, rx, ry); };
}
// Closed outline with the apex 0.55 s above the point and a base s wide at 0.35 s below it, so the
// mark sits close to centred on the point.
Glyph triG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.polyline({{x, y - s * 0.55}, {x + s * 0.5, y + s * 0.35}, {x - s * 0.5, y + s * 0.35}}, true);
  };
}
// Filled by horizontal strokes one unit apart from the apex downward, their half-width growing
// from 0 to s / 2 over 0.9 s; s = 7 gives seven strokes, k = 0..6, the last 2 * 6 / 6.3 * 3.5 ≈
// 6.7 wide.
Glyph solidTriG(double s) {
  return [s](Tile& t, double x, double y, int) {
    for (double k = 0; k <= s * 0.9; k += 1.0) {
      const double yy = y - s * 0.55 + k, half = k / (s * 0.9) * s * 0.5;
      t.line(x - half, yy, x + half, yy);
    }
  };
}
// Upright cross whose arms each span s.
Glyph plusG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.line(x - s / 2, y, x + s / 2, y);
    t.line(x, y - s / 2, x, y + s / 2);
  };
}
// Diagonal cross inside an s by s square.
Glyph crossG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.line(x - s / 2, y - s / 2, x + s / 2, y + s / 2);
    t.line(x - s / 2, y + s / 2, x + s / 2, y - s / 2);
  };
}
// Y grows downward here (diagonals runs from y = T at the lower left), so the open ends are at the
// top and the point at the bottom.
Glyph veeG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.polyline({{x - s / 2, y - s / 2}, {x, y + s / 2}, {x + s / 2, y - s / 2}}, false);
  };
}
// The same strokes as veeG turned over, the point at the top.
Glyph caretG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.polyline({{x - s / 2, y + s / 2}, {x, y - s / 2}, {x + s / 2, y + s / 2}}, false);
  };
}
// Bar along the top of an s by s square with a stem down its middle.
Glyph teeG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.line(x - s / 2, y - s / 2, x + s / 2, y - s / 2);
    t.line(x, y - s / 2, x, y + s / 2);
  };
}
// Closed diamond whose corners lie s / 2 from the point on both axes.
Glyph diamondG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.polyline({{x, y - s / 2}, {x + s / 2, y}, {x, y + s / 2}, {x - s / 2, y}}, true);
  };
}
// Closed square of side s centred on the point.
Glyph squareG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.polyline({{x - s / 2, y - s / 2}, {x + s / 2, y - s / 2}, {x + s / 2, y + s / 2}, {x - s / 2, y + s / 2}}, true);
  };
}
// Vertical stroke of length len centred on the point.
Glyph tickG(double len) {
  return [len](Tile& t, double x, double y, int) { t.line(x, y - len / 2, x, y + len / 2); };
}
// Rises to the right: len tall and 0.7 len wide.
Glyph slashG(double len) {
  return [len](Tile& t, double x, double y, int) {
    t.line(x - len * 0.35, y + len / 2, x + len * 0.35, y - len / 2);
  };
}
// Mirror of slashG, falling to the right.
Glyph backslashG(double len) {
  return [len](Tile& t, double x, double y, int) {
    t.line(x - len * 0.35, y - len / 2, x + len * 0.35, y + len / 2);
  };
}
// Grass tuft of topsoil: three short strokes from one root.
Glyph tuftG(double s) {
  return [s](Tile& t, double x, double y, int) {
    t.line(x, y + s / 2, x, y - s / 2);
    t.line(x, y + s / 2, x - s / 2, y - s / 3);
    t.line(x, y + s / 2, x + s / 2, y - s / 3);
    t.line(x - s * 0.7, y + s / 2, x + s * 0.7, y + s / 2);
  };
}
// Corner and size are truncated to int, so for w = 10 a point at x = 16.5 gives a block starting
// at column 11.
Glyph blobG(double w, double h) {
  return [w, h](Tile& t, double x, double y, int) { t.fillRect(int(x - w / 2), int(y - h / 2), int(w), int(h)); };
}
// An irregular angular block (broken stone), outline.
Glyph blockG(double s, std::uint32_t seed) {
  // Each block gets its own generator, seed + i * 7919, so neighbouring blocks differ while a
  // given index always yields the same shape.
  return [s, seed](Tile& t, double x, double y, int i) {
    Jitter j(seed + static_cast<std::uint32_t>(i) * 7919u);
    std::vector<std::pair<double, double>> p;
    // Blocks with even index have four corners, odd ones five.
    const int corners = 4 + (i % 2);
    for (int k = 0; k < corners; ++k) {
      // Corners sit at even angles moved by a drawn offset scaled by 0.35 (radians), at a radius
      // of s / 2 times 0.75 plus a drawn offset scaled by 0.25.
      const double a = 2 * M_PI * k / corners + j(0.35);
      const double r = s / 2 * (0.75 + j(0.25));
      p.emplace_back(x + r * std::cos(a), y + r * std::sin(a));
    }
    t.polyline(p, true);
  };
}
// Alternates two glyphs along the grid.
Glyph alt(Glyph a, Glyph b) {
  // Even index draws a, odd draws b; the chosen glyph receives the same index.
  return [a, b](Tile& t, double x, double y, int i) { (i % 2 ? b : a)(t, x, y, i); };
}
// Draws a and b side by side, 2 dx apart and centred on the point, both with the same index.
Glyph both(Glyph a, Glyph b, double dx) {
  return [a, b, dx](Tile& t, double x, double y, int i) {
    a(t, x - dx, y, i);
    b(t, x + dx, y, i);
  };
}

// --- families -----------------------------------------------------------------------
// Sand grains: the coarser the sand, the bigger and fewer the dots.
// Grains are kept about evenly apart so that no gaps show when the tile repeats.
double evenSpacing(int count) { return 0.75 * std::sqrt(double(T) * T / count); }
// Spacing is 0.75 times the side of the square each grain would own: 75 grains give 0.75 *
// sqrt(16384 / 75) ≈ 11.1.
void sand(Tile& t, double d, int count, std::uint32_t seed) {
  scatter(t, count, evenSpacing(count), seed, dotG(d));
}
// The lambda captures by reference, which holds only because scatter calls it before returning. If
// fewer than n1 + n2 grains fit, the dots of size d2 are the ones left out.
void sandMix(Tile& t, double d1, int n1, double d2, int n2, std::uint32_t seed) {
  scatter(t, n1 + n2, evenSpacing(n1 + n2), seed, [&](Tile& tt, double x, double y, int i) {
    tt.dot(x, y, i < n1 ? d1 : d2);
  });
}
// Staggered short dashes of clays.
void clay(Tile& t, double len = 9, int stepX = 16, int stepY = 8) {
  // Defaults give 8 columns by 16 rows, 128 dashes, starting half a step in on both axes.
  grid(t, stepX, stepY, stepX / 2.0, stepY / 2.0, true, dashG(len));
}
// Continuous diagonal lines (fills), lower left to upper right.
void diagonals(Tile& t, int spacing) {
  // Each line climbs at 45 degrees across the full tile height from its start at the bottom;
  // spacing 32 gives starts at x = 0, 32, 64, 96, and the later ones end past the right edge at up
  // to x = 224.
  for (int x = 0; x < T; x += spacing) t.line(x, T, x + T, 0);
}
void backDiagonals(Tile& t, int spacing) {
  // Mirror of diagonals, falling from the top at x to the bottom at x + T.
  for (int x = 0; x < T; x += spacing) t.line(x, 0, x + T, T);
}
void waves(Tile& t, int spacing, double amplitude, int periods, double y0 = 0) {
  // Lines sit at y0 + spacing / 2 and then every spacing while y < T + y0: spacing 32 gives 16,
  // 48, 80, 112; y0 = 16 gives 32, 64, 96, 128.
  for (double y = y0 + spacing / 2.0; y < T + y0; y += spacing) t.wave(y, amplitude, periods);
}
// Horizontal bedding lines of sedimentary rocks.
void bedding(Tile& t, int spacing = 32) {
  // Lines at y = 0, 32, 64, 96; none is drawn at y = T, so stacked tiles keep one line every
  // spacing across the seam.
  for (int y = 0; y < T; y += spacing) t.line(0, y, T, y);
}
// Rock between bedding lines: two rows of marks in each bed.
void rock(Tile& t, const Glyph& upper, const Glyph& lower, int stepX = 16) {
  // Default spacing 32, which must match the hard-coded 32 of the bed loop below, or the marks no
  // longer sit between the lines.
  bedding(t);
  for (int bed = 0; bed < T; bed += 32) {
    // stepY of T makes each call one row. The upper row starts half a step in at bed + 10.5 and
    // the lower a full step in at bed + 22.5, so the two rows interleave: with stepX 16, x =
    // 8..120 and x = 16..128.
    grid(t, stepX, T, stepX / 2.0, bed + 10.5, false, upper);
    grid(t, stepX, T, stepX, bed + 22.5, false, lower);
  }
}
// Brick courses of carbonate rocks; mark() is called for the centre of every brick.
void bricks(Tile& t, int h, int w, const Glyph& mark = nullptr) {
  // Counts bricks across all courses, passed to mark so alt alternates from brick to brick.
  int index = 0;
  for (int y = 0, row = 0; y < T; y += h, ++row) {
    // Each course draws the joint line along its top edge only; the next course's top line closes
    // it.
    t.line(0, y, T, y);
    // Odd courses shift by half a brick so the vertical joints alternate.
    const int offset = (row % 2) ? w / 2 : 0;
    // With w = 32 even courses have joints at 0, 32, 64, 96 and odd ones at 16, 48, 80, 112; the
    // last brick of an odd course runs past the right edge to 144.
    for (int x = offset; x < T + offset; x += w) {
      t.line(x, y, x, y + h);
      // A default (empty) mark leaves plain bricks; the centre handed to mark is half a brick
      // right of the joint and half a course down.
      if (mark) mark(t, x + w / 2.0, y + h / 2.0, index);
      ++index;
    }
  }
}
// Wavy foliation of metamorphic rocks.
void foliation(Tile& t, int spacing, double amplitude = 3, int periods = 2) {
  // Wave defaults for the metamorphic patterns: amplitude 3 and 2 periods per line.
  waves(t, spacing, amplitude, periods);
}
// Covers the whole tile, used as a solid ground that later marks are drawn over.
void fill(Tile& t) { t.fillRect(0, 0, T, T); }


}  // namespace

// Initialised once on first call (thread-safe for a function-local static in C++11); callers keep
// a reference to the same vector for the program's lifetime.
const std::vector<PatternDef>& deliveredPatterns() {
  static const std::vector<PatternDef> list = {
      // 1-8 pile body, fills and topsoil
      {"混凝土", [](Tile& t) {
         // Two layers with different seeds (11 and 12) and jitter 3, so the two grids wander
         // independently.
         grid(t, 32, 32, 12, 12, true, triG(12), 11, 3);
         grid(t, 16, 16, 4, 6, true, dotG(3), 12, 3);
       }},
      {"沉渣", [](Tile& t) {
         grid(t, 12, 12, 4, 4, true, alt(dotG(3), dashG(5)), 21, 3);
         grid(t, 32, 32, 20, 20, true, solidTriG(7), 22, 4);
       }},
      {"素填土", [](Tile& t) { diagonals(t, 32); grid(t, 16, 16, 8, 8, true, dotG(3), 31, 2); }},
      {"杂填土", [](Tile& t) {
         diagonals(t, 32);
         grid(t, 32, 32, 16, 16, true, alt(triG(10), alt(ringG(4, 4), squareG(8))), 41, 3);
       }},
      {"冲填土", [](Tile& t) { diagonals(t, 32); waves(t, 32, 3, 4); }},
      {"耕土", [](Tile& t) { grid(t, 32, 32, 16, 16, true, tuftG(12)); }},
      {"填土", [](Tile& t) { diagonals(t, 16); }},
      {"种植土", [](Tile& t) { grid(t, 32, 32, 16, 16, true, tuftG(12)); grid(t, 32, 32, 0, 0, true, dotG(3)); }},
      // 9-14 soft soils
      {"淤泥", [](Tile& t) { waves(t, 16, 2.5, 4); grid(t, 32, 16, 16, 0, true, dashG(14)); }},
      {"淤泥质土", [](Tile& t) { waves(t, 32, 3, 4); grid(t, 16, 16, 8, 0, true, dashG(8)); }},
      {"淤泥质黏土", [](Tile& t) { waves(t, 32, 3, 4); grid(t, 16, 8, 8, 4, true, dashG(10)); }},
      {"淤泥质粉质黏土", [](Tile& t) { waves(t, 32, 3, 4); grid(t, 16, 16, 8, 8, true, slashG(10)); }},
      {"泥炭", [](Tile& t) { grid(t, 32, 32, 16, 16, true, tuftG(10)); grid(t, 32, 32, 0, 8, true, blobG(10, 4)); waves(t, 32, 2, 4); }},
      {"泥炭质土", [](Tile& t) { grid(t, 32, 32, 16, 16, true, tuftG(10)); clay(t, 10, 32, 16); }},
      // 15-32 clays, silts and special soils
      {"黏土", [](Tile& t) { clay(t); }},
      {"粘土", [](Tile& t) { clay(t); }},
      {"粉质黏土", [](Tile& t) { grid(t, 16, 16, 8, 4, true, dashG(12)); grid(t, 16, 16, 0, 12, true, slashG(8)); }},
      {"粉质粘土", [](Tile& t) { grid(t, 16, 16, 8, 4, true, dashG(12)); grid(t, 16, 16, 0, 12, true, slashG(8)); }},
      {"粉土", [](Tile& t) { grid(t, 16, 16, 8, 4, true, dashG(10)); grid(t, 8, 16, 4, 12, false, dotG(2.5)); }},
      {"黏质粉土", [](Tile& t) { grid(t, 16, 8, 8, 4, true, both(dashG(6), dotG(2.5), 5)); }},
      {"砂质粉土", [](Tile& t) { grid(t, 16, 16, 8, 4, true, dashG(10)); grid(t, 16, 16, 0, 12, true, dotG(4)); }},
      {"黏性土", [](Tile& t) { grid(t, 16, 16, 8, 4, true, dashG(12)); grid(t, 16, 16, 0, 12, true, backslashG(8)); }},
      {"红黏土", [](Tile& t) { clay(t, 9, 16, 16); grid(t, 16, 16, 0, 12, true, crossG(5)); }},
      {"红粘土", [](Tile& t) { clay(t, 9, 16, 16); grid(t, 16, 16, 0, 12, true, crossG(5)); }},
      {"次生红黏土", [](Tile& t) { clay(t, 9, 16, 16); grid(t, 16, 16, 0, 12, true, alt(crossG(5), dotG(3.5))); }},
      {"残积土", [](Tile& t) { clay(t, 10, 16, 16); grid(t, 32, 32, 0, 12, true, alt(triG(8), dotG(3)), 261, 2); }},
      {"砂质黏性土", [](Tile& t) { clay(t, 10, 16, 16); grid(t, 16, 16, 0, 12, true, alt(slashG(8), dotG(4)), 271, 1); }},
      {"砾质黏性土", [](Tile& t) { clay(t, 10, 16, 16); grid(t, 32, 16, 0, 12, true, alt(slashG(8), ringG(3.5, 3)), 281, 1); }},
      {"膨胀土", [](Tile& t) {
         // Clay dashes under zigzag lines in two bands: four zigzags spanning y 10..46 at x = 0,
         // 32, 64, 96, and four more shifted 16 to the right at y 74..110.
         clay(t, 10, 16, 16);
         for (int x = 0; x < T; x += 32) t.polyline({{x + 4.0, 10}, {x + 10.0, 22}, {x + 6.0, 34}, {x + 12.0, 46}}, false);
         for (int x = 16; x < T; x += 32) t.polyline({{x + 4.0, 74}, {x + 10.0, 86}, {x + 6.0, 98}, {x + 12.0, 110}}, false);
       }},
      {"黄土", [](Tile& t) { grid(t, 16, 32, 8, 16, true, tickG(20)); grid(t, 16, 16, 0, 8, true, dotG(2.5)); }},
      {"湿陷性黄土", [](Tile& t) { grid(t, 16, 32, 8, 16, true, tickG(20)); waves(t, 32, 2, 4, 16); }},
      {"含砾黏土", [](Tile& t) { clay(t, 10, 16, 16); grid(t, 32, 16, 0, 12, true, ringG(3.5, 3)); }},
      // 33-41 sands: the finer the sand, the smaller and denser the dots
      {"粉砂", [](Tile& t) { sand(t, 2.6, 230, 331); }},
      {"细砂", [](Tile& t) { sand(t, 3.5, 130, 341); }},
      {"中砂", [](Tile& t) { sand(t, 4.8, 75, 351); }},
      {"粗砂", [](Tile& t) { sand(t, 6.8, 45, 361); }},
      {"砾砂", [](Tile& t) { scatter(t, 60, evenSpacing(60), 371, alt(dotG(4.8), ringG(4.5, 4))); }},
      {"粉细砂", [](Tile& t) { sandMix(t, 2.6, 110, 3.5, 70, 381); }},
      {"中粗砂", [](Tile& t) { sandMix(t, 4.8, 35, 6.8, 25, 391); }},
      {"中细砂", [](Tile& t) { sandMix(t, 3.5, 60, 4.8, 40, 401); }},
      {"粗砾砂", [](Tile& t) { scatter(t, 45, evenSpacing(45), 411, alt(dotG(6.8), ringG(5.5, 4.5))); }},
      // 42-49 gravels and stones
      {"圆砾", [](Tile& t) { grid(t, 16, 16, 8, 8, true, ringG(4.5, 4), 421, 1.5); }},
      {"角砾", [](Tile& t) { grid(t, 16, 16, 8, 8, true, triG(10), 431, 1.5); }},
      {"卵石", [](Tile& t) { grid(t, 32, 32, 16, 16, true, ringG(11, 8), 441, 2); grid(t, 32, 32, 0, 0, true, dotG(3)); }},
      {"碎石", [](Tile& t) { grid(t, 32, 32, 16, 16, true, blockG(22, 451), 452, 2); }},
      {"漂石", [](Tile& t) { grid(t, 64, 64, 32, 32, true, ringG(24, 18), 461, 2); grid(t, 32, 32, 0, 0, true, ringG(5, 4)); }},
      {"块石", [](Tile& t) { grid(t, 64, 64, 32, 32, true, blockG(46, 471), 472, 2); grid(t, 32, 32, 0, 0, true, triG(8)); }},
      {"砾石", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(ringG(5, 4), ringG(3, 2.5)), 481, 2); }},
      {"碎石土", [](Tile& t) { grid(t, 32, 32, 16, 16, true, blockG(18, 491), 492, 2); clay(t, 8, 32, 16); }},
      // 50-55 cavities and broken ground
      {"溶洞", [](Tile& t) {
         // Two fixed closed outlines, one in the upper half of the tile and one in the lower.
         t.polyline({{10, 20}, {40, 6}, {80, 14}, {118, 8}, {122, 40}, {100, 60}, {60, 52}, {24, 60}}, true);
         t.polyline({{14, 84}, {50, 74}, {96, 80}, {120, 96}, {104, 118}, {58, 112}, {20, 120}}, true);
       }},
      {"土洞", [](Tile& t) {
         t.polyline({{16, 24}, {60, 12}, {112, 24}, {104, 56}, {52, 60}, {12, 50}}, true);
         // The outline ends at y = 60; of the grid rows at y = 8 + 16 k only 88, 104 and 120 pass
         // y > 72, so dots fill the lower part of the tile.
         grid(t, 16, 16, 8, 8, true, [](Tile& tt, double x, double y, int) { if (y > 72) tt.dot(x, y, 3); });
       }},
      {"孤石", [](Tile& t) { t.ellipse(64, 64, 44, 34); grid(t, 32, 32, 16, 16, true, [](Tile& tt, double x, double y, int) {
         // Dots only well outside the ellipse: the normalised squared distance must exceed 1.3.
         // Point (16, 16) gives 1.19 + 1.99 = 3.18 and gets a dot; the centre gives 0 and stays
         // empty.
         const double dx = (x - 64) / 44, dy = (y - 64) / 34; if (dx * dx + dy * dy > 1.3) tt.dot(x, y, 3); }); }},
      {"破碎带", [](Tile& t) { grid(t, 32, 32, 16, 16, true, alt(crossG(10), triG(10)), 531, 4); diagonals(t, 64); }},
      {"断层泥", [](Tile& t) { clay(t, 8, 16, 8); backDiagonals(t, 32); }},
      {"构造角砾岩", [](Tile& t) { grid(t, 32, 32, 16, 16, true, triG(12), 551, 4); backDiagonals(t, 32); }},
      // 56-79 clastic sedimentary rocks and coal
      {"泥岩", [](Tile& t) { rock(t, dashG(10), dashG(10)); }},
      {"砂质泥岩", [](Tile& t) { rock(t, dashG(10), dotG(4)); }},
      {"粉砂质泥岩", [](Tile& t) { rock(t, dashG(10), dotG(2.5), 8); }},
      {"炭质泥岩", [](Tile& t) { rock(t, dashG(10), blobG(8, 4)); }},
      {"钙质泥岩", [](Tile& t) { rock(t, dashG(10), tickG(8)); }},
      {"砂岩", [](Tile& t) { rock(t, dotG(4), dotG(4), 16); grid(t, 16, 32, 0, 16.5, false, dotG(3.5)); }},
      {"粉砂岩", [](Tile& t) { rock(t, dotG(3), dotG(3), 8); }},
      {"泥质粉砂岩", [](Tile& t) { rock(t, dotG(3), dashG(8), 8); }},
      {"细砂岩", [](Tile& t) { rock(t, dotG(3.5), dotG(3.5), 16); }},
      {"中砂岩", [](Tile& t) { rock(t, dotG(5), dotG(5), 16); }},
      {"粗砂岩", [](Tile& t) { rock(t, dotG(7), dotG(7), 16); }},
      {"泥质砂岩", [](Tile& t) { rock(t, dotG(4), dashG(10), 16); }},
      {"钙质砂岩", [](Tile& t) { rock(t, dotG(4), teeG(8), 16); }},
      {"石英砂岩", [](Tile& t) { rock(t, dotG(4), diamondG(7), 16); }},
      {"含砾砂岩", [](Tile& t) { rock(t, dotG(4), ringG(4, 3.5), 16); }},
      {"砂砾岩", [](Tile& t) { rock(t, ringG(5, 4), dotG(5), 16); }},
      {"砾岩", [](Tile& t) { bedding(t); for (int bed = 0; bed < T; bed += 32) grid(t, 32, T, 16, bed + 16.5, false, alt(ringG(9, 7), ringG(7, 6))); }},
      {"角砾岩", [](Tile& t) { bedding(t); for (int bed = 0; bed < T; bed += 32) grid(t, 32, T, 16 + (bed % 64 ? 16 : 0), bed + 17, false, triG(16)); }},
      {"页岩", [](Tile& t) { for (int y = 0; y < T; y += 8) grid(t, 32, T, (y % 16) ? 16 : 0, y + 4, false, dashG(26)); }},
      {"炭质页岩", [](Tile& t) { for (int y = 0; y < T; y += 8) grid(t, 32, T, (y % 16) ? 16 : 0, y + 4, false, dashG(26)); grid(t, 64, 32, 32, 16, true, blobG(14, 6)); }},
      {"砂质页岩", [](Tile& t) { for (int y = 0; y < T; y += 16) grid(t, 32, T, (y % 32) ? 16 : 0, y + 4, false, dashG(26)); grid(t, 16, 16, 8, 12, true, dotG(3.5)); }},
      {"泥质页岩", [](Tile& t) { for (int y = 0; y < T; y += 16) grid(t, 32, T, (y % 32) ? 16 : 0, y + 4, false, dashG(26)); grid(t, 16, 16, 8, 12, true, dashG(6)); }},
      {"煤", [](Tile& t) { fill(t); grid(t, 32, 16, 16, 8, true, [](Tile& tt, double x, double y, int) { tt.dot(x, y, 3, false); }); }},
      {"钙质页岩", [](Tile& t) { for (int y = 0; y < T; y += 16) grid(t, 32, T, (y % 32) ? 16 : 0, y + 4, false, dashG(26)); grid(t, 32, 16, 8, 12, true, teeG(7)); }},
      // 80-94 carbonates and other chemical rocks
      {"灰岩", [](Tile& t) { bricks(t, 16, 32); }},
      {"石灰岩", [](Tile& t) { bricks(t, 16, 32); }},
      {"白云岩", [](Tile& t) { bricks(t, 16, 32, slashG(10)); }},
      {"泥灰岩", [](Tile& t) { bricks(t, 16, 32, dashG(12)); }},
      {"泥质灰岩", [](Tile& t) { bricks(t, 16, 32, alt(dashG(12), [](Tile&, double, double, int) {})); }},
      {"白云质灰岩", [](Tile& t) { bricks(t, 16, 32, alt(slashG(10), [](Tile&, double, double, int) {})); }},
      {"灰质白云岩", [](Tile& t) { bricks(t, 16, 32, both(slashG(8), slashG(8), 5)); }},
      {"硅质灰岩", [](Tile& t) { bricks(t, 16, 32, alt(triG(8), [](Tile&, double, double, int) {})); }},
      {"燧石灰岩", [](Tile& t) { bricks(t, 16, 32); grid(t, 64, 32, 32, 16, true, blobG(16, 6)); }},
      {"鲕状灰岩", [](Tile& t) { bricks(t, 16, 32, both(ringG(3, 3), ringG(3, 3), 6)); }},
      {"生物碎屑灰岩", [](Tile& t) { bricks(t, 16, 32, [](Tile& tt, double x, double y, int) {
         // An open arch of four points, 12 wide, drawn in every brick.
         tt.polyline({{x - 6, y + 2}, {x - 3, y - 3}, {x + 3, y - 3}, {x + 6, y + 2}}, false); }); }},
      {"泥质白云岩", [](Tile& t) { bricks(t, 16, 32, both(slashG(8), dashG(6), 5)); }},
      {"硅质岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, triG(9)); }},
      {"石膏", [](Tile& t) { bricks(t, 16, 32, crossG(7)); }},
      {"岩盐", [](Tile& t) { for (int x = 0; x < T; x += 16) t.line(x, 0, x, T); for (int y = 0; y < T; y += 16) t.line(0, y, T, y); }},
      // 95-116 igneous rocks: crosses for intrusive, "V" for volcanic
      {"花岗岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, plusG(9)); }},
      {"花岗斑岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(plusG(9), squareG(7))); }},
      {"花岗闪长岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(plusG(9), crossG(8))); }},
      {"闪长岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, crossG(9)); }},
      {"石英闪长岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, crossG(9)); grid(t, 16, 16, 0, 8, true, dotG(3)); }},
      {"闪长玢岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(crossG(9), squareG(7))); }},
      {"辉长岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, caretG(9)); }},
      {"辉绿岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(caretG(9), crossG(8))); }},
      {"正长岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, teeG(9)); }},
      {"橄榄岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, diamondG(9)); }},
      {"伟晶岩", [](Tile& t) { grid(t, 32, 32, 16, 16, true, plusG(18)); }},
      {"煌斑岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(teeG(9), crossG(8))); }},
      {"玄武岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, veeG(9)); }},
      {"安山岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(veeG(9), dashG(9))); }},
      {"流纹岩", [](Tile& t) { waves(t, 32, 3, 2); grid(t, 16, 32, 8, 0, true, veeG(8)); }},
      {"粗面岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(veeG(9), teeG(8))); }},
      {"英安岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(veeG(9), plusG(8))); }},
      {"凝灰岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, veeG(9)); grid(t, 16, 16, 0, 8, true, dotG(3), 1131, 1); }},
      {"火山角砾岩", [](Tile& t) { grid(t, 32, 32, 16, 16, true, triG(14), 1141, 3); grid(t, 32, 32, 0, 0, true, veeG(9)); }},
      {"集块岩", [](Tile& t) { grid(t, 64, 64, 32, 32, true, blockG(40, 1151), 1152, 2); grid(t, 32, 32, 0, 0, true, veeG(9)); }},
      {"石英斑岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, alt(plusG(9), diamondG(7))); }},
      {"霏细岩", [](Tile& t) { grid(t, 16, 16, 8, 8, true, veeG(7)); waves(t, 16, 1.5, 4); }},
      // 117-128 metamorphic rocks
      {"片麻岩", [](Tile& t) { foliation(t, 32, 4, 2); grid(t, 32, 32, 16, 16, true, plusG(9)); }},
      {"片岩", [](Tile& t) { foliation(t, 16, 3, 2); }},
      {"云母片岩", [](Tile& t) { foliation(t, 16, 3, 2); grid(t, 32, 16, 16, 0, true, dashG(6)); }},
      {"石英片岩", [](Tile& t) { foliation(t, 16, 3, 2); grid(t, 16, 16, 8, 0, true, dotG(3)); }},
      {"绿泥石片岩", [](Tile& t) { foliation(t, 16, 3, 2); grid(t, 32, 16, 16, 0, true, crossG(5)); }},
      {"板岩", [](Tile& t) { for (int y = 0; y < T; y += 16) grid(t, 32, T, (y % 32) ? 16 : 0, y + 8, false, [](Tile& tt, double x, double yy, int) { tt.line(x - 12, yy + 3, x + 12, yy - 3); }); }},
      {"千枚岩", [](Tile& t) { foliation(t, 8, 2, 4); }},
      {"石英岩", [](Tile& t) { bricks(t, 32, 32, [](Tile& tt, double x, double y, int) { tt.dot(x - 6, y - 5, 3); tt.dot(x + 5, y + 5, 3); tt.dot(x + 6, y - 6, 3); }); }},
      {"大理岩", [](Tile& t) { diagonals(t, 32); backDiagonals(t, 32); }},
      {"混合岩", [](Tile& t) { foliation(t, 32, 5, 1); grid(t, 16, 32, 8, 16, true, alt(plusG(8), crossG(7))); }},
      {"蛇纹岩", [](Tile& t) { grid(t, 32, 32, 16, 16, true, [](Tile& tt, double x, double y, int) {
         // A five-point zigzag 16 wide at each staggered grid point.
         tt.polyline({{x - 8, y + 4}, {x - 4, y - 4}, {x, y}, {x + 4, y + 4}, {x + 8, y - 4}}, false); }); }},
      {"角岩", [](Tile& t) { grid(t, 32, 32, 16, 16, true, blockG(20, 1281), 1282, 1); grid(t, 32, 32, 0, 0, true, blockG(12, 1283), 1284, 1); }},
  };
  // Pattern ids follow this vector's order, so an entry's position is its id minus one.
  return list;
}

// 52 names, each of which appears in deliveredPatterns; built once and returned by reference.
const std::vector<std::string>& requiredPatternNames() {
  static const std::vector<std::string> names = {
      "混凝土", "沉渣", "素填土", "杂填土", "冲填土", "耕土", "淤泥", "淤泥质土", "黏土",
      "粘土", "粉质黏土", "粉质粘土", "粉土", "粉砂", "细砂", "中砂", "粗砂", "砾砂",
      "粉细砂", "中粗砂", "圆砾", "角砾", "卵石", "碎石", "漂石", "块石", "红黏土",
      "残积土", "泥岩", "砂岩", "粉砂岩", "泥质粉砂岩", "细砂岩", "砾岩", "页岩", "灰岩",
      "石灰岩", "白云岩", "泥灰岩", "花岗岩", "片麻岩", "片岩", "板岩", "千枚岩", "石英岩",
      "大理岩", "玄武岩", "安山岩", "凝灰岩", "闪长岩", "辉绿岩", "溶洞"};
  return names;
}

// Weathering grades from the most to the least weathered: the number of slanted strokes
// falls with the grade, and fresh rock gets a small square.
const std::vector<SymbolDef>& weatheringSymbols() {
  // Makes a symbol with n strokes spread evenly over a 15-unit height, each rising to the right
  // from x = 1 to x = 7.
  auto strokes = [](int n) {
    return [n](Tile& t) {
      // Integer division: n = 3 gives gap 15 / 4 = 3.
      const int gap = 15 / (n + 1);
      for (int k = 1; k <= n; ++k) {
        // The second term centres the strokes: n = 4 puts them at 3, 6, 9, 12; n = 3 at 4, 7, 10
        // (offset 1); n = 2 at 5, 10; n = 1 at 7.
        const int y = k * gap + (15 - gap * (n + 1)) / 2;
        t.line(1, y + 2, 7, y - 2);
      }
    };
  };
  // Built once; each entry keeps its own copy of n, so the strokes helper is not needed after this
  // line runs.
  static const std::vector<SymbolDef> list = {
      {"全风化", strokes(4)},
      {"强风化", strokes(3)},
      {"中风化", strokes(2)},
      {"微风化", strokes(1)},
      {"未风化", [](Tile& t) { t.polyline({{1, 4}, {7, 4}, {7, 10}, {1, 10}}, true); }},
  };
  // Entries run from the most weathered grade to fresh rock, the last being a square outline
  // rather than strokes.
  return list;
}

}  // namespace corvane::tools
