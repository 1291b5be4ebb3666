// The cell rules of the data cells: hex bytes and decimal bytes.
#include "app/window/CellValidators.h"

namespace app {

namespace {
constexpr qsizetype kHexDigits = 2;
constexpr qsizetype kDecimalDigits = 3;

bool IsHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
}  // namespace

QValidator::State HexByteValidator::validate(QString& input, int& /*pos*/) const {
  input = input.toUpper();
  if (input.size() > kHexDigits) return Invalid;
  for (QChar c : input) {
    if (!IsHexDigit(c)) return Invalid;
  }
  return Acceptable;
}

QValidator::State DecimalByteValidator::validate(QString& input, int& /*pos*/) const {
  if (input.size() > kDecimalDigits) return Invalid;
  for (QChar c : input) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
  }
  return Acceptable;
}

}  // namespace app
