// Byte-count texts and the program's rounding rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "monitor/sampler.h"

namespace nimbrel::monitor {
namespace {

struct FormatCase {
  int64_t value;
  bool whole_units;
  char separator;
  const char* text;
};

TEST(FormatByteSize, Table) {
  const FormatCase cases[] = {
      {1024, true, '.', "1024 Bytes"},  // only strictly above 1024 moves up a unit
      {1025, true, '.', "1 KB"},
      {1536, true, '.', "2 KB"},
      {2560, true, '.', "2 KB"},  // 2.5 goes to the even 2
      {3584, true, '.', "4 KB"},  // 3.5 goes to the even 4
      {1048576, true, '.', "1024 KB"},
      {0, true, '.', "0 Bytes"},
      {2147483647, true, '.', "2 GB"},
      {17179869184, true, '.', "16 GB"},
      {5497558138880, true, '.', "5 TB"},
      {int64_t{1} << 62, true, '.', "4194304 TB"},  // TB is the last unit
      {-5, true, '.', "-5 Bytes"},
      {-52428800, true, '.', "-52428800 Bytes"},  // negatives are never divided
      {std::numeric_limits<int64_t>::min(), true, '.', "-9223372036854775808 Bytes"},
      {0, false, '.', "    0.00 Bytes"},
      {500, false, '.', "  500.00 Bytes"},
      {5000, false, '.', "    4.88 KB"},
      {5000, false, ',', "    4,88 KB"},
      {1536, true, ',', "2 KB"},
      {123456789, false, ',', "  117,74 MB"},
      {1152, false, '.', "    1.12 KB"},              // exactly 1.125: the tie goes to the even digit
      {-52428800, false, ',', "-52428800,00 Bytes"},  // wider than the field: not cut
      {17179869184, false, '.', "   16.00 GB"},
      {1441792, false, '.', "    1.38 MB"},  // exactly 1.375: the tie goes up to the even 8
      {1048575, false, '.', " 1024.00 KB"},  // the hundredths carry into the whole number
      {1034, false, '.', "    1.01 KB"},
      {int64_t{1} << 62, false, '.', "4194304.00 TB"},
      {std::numeric_limits<int64_t>::min(), false, '.', "-9223372036854775808.00 Bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatByteSize(c.value, c.whole_units, c.separator), c.text)
        << c.value << (c.whole_units ? " whole" : " decimals") << " '" << c.separator << "'";
  }
}

TEST(RoundHalfEven, HalvesGoToEvenAndExtremesSaturate) {
  const struct {
    double x;
    int64_t rounded;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {10.5, 10},
      {10.7, 11},
      {11.5, 12},
      {100.5, 100},
      {0.49999999999999994, 0},
      {-7.3, -7},
      {1e30, INT64_MAX},
      {-1e30, INT64_MIN},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << c.x;
}

}  // namespace
}  // namespace nimbrel::monitor
