/*
 * Upper-cases the whole input on every edit and accepts any text.
 */
#include "app/UpperCaseValidator.h"

namespace app {

QValidator::State UpperCaseValidator::validate(QString& input, int& /*pos*/) const {
  input = input.toUpper();
  return Acceptable;
}

}  // namespace app
