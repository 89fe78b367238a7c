// strtod for the page: its JSON data has tens of thousands of numbers, and the
// C library's strtod (exact, but through a generic scanner) took a good part of
// the start. The program is linked with --wrap=strtod (cmake/Web.cmake), so every
// strtod call comes here: plain decimals go to fast_float, which rounds exactly
// as strtod does (to nearest, ties to even); anything else (spaces, '+', hex,
// inf, nan, an out-of-range or subnormal result) to the C library's own.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <fast_float/fast_float.h>

extern "C" double __real_strtod(const char* text, char** end);

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool inNumber(char c) { return isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

}  // namespace

extern "C" double __wrap_strtod(const char* text, char** end) {
  const char* digits = *text == '-' ? text + 1 : text;
  if (!isDigit(*digits) || (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))) return __real_strtod(text, end);
  const char* last = digits;
  while (inNumber(*last)) ++last;
  double value = 0.0;
  const auto [stop, error] = fast_float::from_chars(text, last, value);
  if (error != std::errc() || !std::isfinite(value) || (value != 0.0 && std::fabs(value) < DBL_MIN))
    return __real_strtod(text, end);
  if (value == 0.0)  // a zero from digits that are not all zeros underflowed
    for (const char* p = digits; p < stop && *p != 'e' && *p != 'E'; ++p)
      if (*p >= '1' && *p <= '9') return __real_strtod(text, end);
  if (end) *end = const_cast<char*>(stop);
  return value;
}
