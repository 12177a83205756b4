#include "chart/text_widths.h"

#include <array>
#include <cstdint>

namespace corvane {

namespace {

// Advances of the characters 0x20 to 0x7E in thousandths of an em, as the face gives them
// (the UI test of the font compares them with the installed face).
constexpr std::array<std::uint16_t, 95> kRegular = {
    256, 308, 376, 574, 550, 923, 779, 196, 364, 364, 478, 580, 327, 346, 327, 352,
    557, 471, 558, 557, 555, 558, 558, 549, 558, 562, 327, 327, 580, 580, 580, 432,
    912, 718, 670, 691, 770, 652, 629, 741, 853, 405, 402, 731, 625, 975, 796, 767,
    641, 767, 715, 567, 659, 797, 714, 1053, 700, 687, 605, 344, 352, 344, 580, 563,
    435, 557, 638, 538, 629, 546, 388, 566, 663, 332, 311, 607, 334, 974, 661, 596,
    638, 607, 462, 473, 367, 653, 548, 838, 564, 552, 498, 374, 316, 374, 580,
};
constexpr std::array<std::uint16_t, 95> kBold = {
    250, 355, 447, 615, 589, 966, 803, 235, 400, 400, 485, 603, 335, 370, 335, 400,
    593, 466, 594, 593, 593, 594, 594, 588, 594, 596, 335, 335, 603, 603, 603, 473,
    970, 746, 708, 702, 789, 666, 648, 757, 864, 426, 428, 767, 642, 1001, 815, 785,
    673, 785, 751, 597, 695, 818, 734, 1091, 726, 701, 627, 372, 400, 372, 603, 593,
    447, 585, 672, 565, 658, 572, 402, 596, 687, 349, 335, 651, 355, 1008, 685, 623,
    671, 640, 500, 499, 393, 678, 578, 874, 599, 582, 517, 380, 338, 380, 603,
};

}  // namespace

double textEms(std::string_view text, bool bold) {
  const auto& table = bold ? kBold : kRegular;
  long thousandths = 0;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) thousandths += table[0];
    else if (c < 0x80) thousandths += table[c - 0x20];
    else if ((c & 0xC0) != 0x80) thousandths += 1000;  // a character's first byte
  }
  return static_cast<double>(thousandths) / 1000.0;
}

}  // namespace corvane
