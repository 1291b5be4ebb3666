// The editor's version texts: the application title, the main window's title prefix and what the
// version box says (product, version, rights notice, web address and maker).
#pragma once

#include <QString>

#include "qf40_version.h"

namespace app {

// Fixed texts of the window: they stay as they are whatever the package version.
inline constexpr const char* kApplicationTitle = "KVX QF40 Editor V3.8";
inline constexpr const char* kWindowTitlePrefix = "KVX QF40 Editor V3.63 - ";

inline constexpr const char* kVersionProductName = "KVX QF40 Editor";
inline constexpr const char* kVersionRights = "Copyright (C) KVX. All rights reserved.";
inline constexpr const char* kVersionWebAddress = "";  // none published
inline constexpr const char* kVersionCompany = "KVX";

// The box names the version that is installed.
inline QString VersionText() {
  QString text = QString::fromUtf8(kVersionProductName) + " V" +
                 QString::fromUtf8(qf40::kPackageVersion) + "\n\n" +
                 QString::fromUtf8(kVersionRights);
  if (*kVersionWebAddress != '\0') text += "\n" + QString::fromUtf8(kVersionWebAddress);
  text += "\n" + QString::fromUtf8(kVersionCompany);
  return text;
}

}  // namespace app
