#pragma once
// The delivered hatch patterns and weathering symbols, drawn in code so that every build
// gives the same store.
#include <functional>
#include <string>
#include <vector>

#include "raster.h"

namespace corvane::tools {

struct PatternDef {
  std::string name;
  std::function<void(Tile&)> draw;
};

// The 128 delivered patterns; the store gives them ids 1..128 in this order.
const std::vector<PatternDef>& deliveredPatterns();

// The names the store must hold once each among its delivered rows.
const std::vector<std::string>& requiredPatternNames();

struct SymbolDef {
  std::string grade;  // file name without ".gif"
  std::function<void(Tile&)> draw;
};

// The weathering symbols: 9 wide and 15 high, as the log shows them.
const std::vector<SymbolDef>& weatheringSymbols();
inline constexpr int kSymbolWidth = 9;
inline constexpr int kSymbolHeight = 15;

}  // namespace corvane::tools
