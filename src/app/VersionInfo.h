// What the version box says: product, version, rights notice, web address and maker.
#pragma once

#include <QString>

namespace app {

inline constexpr const char* kVersionProduct = "KVX QF40 Editor V3.63";
inline constexpr const char* kVersionRights = "Copyright (C) KVX. All rights reserved.";
inline constexpr const char* kVersionWebAddress = "";  // none published
inline constexpr const char* kVersionCompany = "KVX";

inline QString VersionText() {
  QString text = QString::fromUtf8(kVersionProduct) + "\n\n" + QString::fromUtf8(kVersionRights);
  if (*kVersionWebAddress != '\0') text += "\n" + QString::fromUtf8(kVersionWebAddress);
  text += "\n" + QString::fromUtf8(kVersionCompany);
  return text;
}

}  // namespace app
