// Turns typed letters into upper case, like an edit box set to upper-case characters.
#pragma once

#include <QValidator>

namespace app {

class UpperCaseValidator final : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace app
