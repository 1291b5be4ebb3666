// A recovery copy with every field in use, shared by the recovery tests.
#pragma once

#include <chrono>

#include "model/project_document.h"
#include "model/recovery_copy.h"

namespace qf40::recovery_test {

inline constexpr char kSampleName[] = "/home/tech/站點 A.qfe";

// A layout-6 project with key 5 stored and the advanced mode word.
inline ProjectFile SampleProject(std::uint8_t txByte = 0x31) {
  ProjectFile project = NewProjectFile(6);
  project.table.at(4, field::kInUse) = 1;
  project.table.at(4, DataCellOffset(0)) = 1;
  project.table.at(4, DataCellOffset(1)) = txByte;
  project.settings.baud = 3;
  project.fileMode = 1;
  return project;
}

// Typed cells of key 5, the first two code points long, one beyond the basic plane.
inline RecoveryCopy SampleCopy(std::uint8_t txByte = 0x31) {
  RecoveryCopy copy;
  const auto image = EncodeProjectFile(SampleProject(txByte));
  std::copy(image.begin(), image.end(), copy.project.begin());
  copy.fileName = kSampleName;
  copy.savesInPlace = true;
  copy.displayMode = DisplayMode::Ascii;
  copy.currentKey = 4;
  copy.typedCells = {{4, 0, U"03"}, {4, 1, U"3"}, {4, 9, U"<F1>\U0001F600"}};
  copy.lastChange = std::chrono::system_clock::time_point(std::chrono::milliseconds(1765856000123));
  return copy;
}

}  // namespace qf40::recovery_test
