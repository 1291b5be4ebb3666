// Which "Edit<n>" control shows which key-name cell and which data cell, and the cell groups.
#pragma once

#include "model/cell_text.h"

namespace app {

// The hex cell groups by what they hold, as the model defines them.
inline constexpr qf40::HexCellGroup kTxCells = qf40::kHexCellGroups[0];      // count and TX bytes
inline constexpr qf40::HexCellGroup kTxTailCells = qf40::kHexCellGroups[1];  // beyond the count
inline constexpr qf40::HexCellGroup kRx1Cells = qf40::kHexCellGroups[2];     // first reply row
inline constexpr qf40::HexCellGroup kRx2Cells = qf40::kHexCellGroups[3];     // second reply row

// Key-name cell of slot 0..63: Edit1..Edit32, Edit97, Edit119..Edit149.
constexpr int NameCellNumber(int slot) {
  if (slot < 32) return slot + 1;
  if (slot == 32) return 97;
  return slot + 86;
}

// Data cell 0..99: Edit33..Edit96, Edit99, Edit100, Edit102..Edit117, Edit101, Edit150..Edit166.
constexpr int DataCellNumber(int cell) {
  if (cell <= 63) return cell + 33;
  if (cell == 64) return 99;
  if (cell == 65) return 100;
  if (cell <= 81) return cell + 36;
  if (cell == 82) return 101;
  return cell + 67;
}

}  // namespace app
