// What the data cells accept in hexadecimal mode: two hex digits in a hex cell (letters turned
// upper case), three decimal digits in a number cell. Typed and pasted text alike.
#pragma once

#include <QValidator>

namespace app {

class HexByteValidator final : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

class DecimalByteValidator final : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace app
