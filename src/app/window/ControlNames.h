// Which "Edit<n>" control shows which key-name cell and which data cell.
#pragma once

namespace app {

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
