// Colours shared by the painters; the key colours are never used for anything but keys.
#pragma once

#include <QColor>

namespace artwork::palette {

// Key buttons: a flat face with a light top-left bevel, a darker bottom-right bevel and an edge
// line, labelled in navy. Keys own every pixel of their box and no other.
inline constexpr QColor kKeyFace{236, 238, 241};
inline constexpr QColor kKeyHighlight{255, 255, 255};
inline constexpr QColor kKeyShadow{168, 176, 188};
inline constexpr QColor kKeyEdge{98, 108, 122};
inline constexpr QColor kKeyLabel{28, 52, 96};

// Panel body: anthracite plastic with a recessed well around the keys.
inline constexpr QColor kBodyTop{88, 94, 104};
inline constexpr QColor kBodyBottom{56, 61, 69};
inline constexpr QColor kBodyOutline{30, 33, 38};
inline constexpr QColor kWell{32, 35, 40};

// Maker plate and markings.
inline constexpr QColor kPlateLight{222, 226, 231};
inline constexpr QColor kPlateDark{160, 167, 176};
inline constexpr QColor kPlateText{40, 45, 54};
inline constexpr QColor kMarking{176, 183, 193};
inline constexpr QColor kLedOn{88, 214, 120};

// Selection: amber, the usual colour for "this one".
inline constexpr QColor kSelection{255, 152, 0};

// Document icon: a white sheet with a grey edge and a shaded turned-down corner.
inline constexpr QColor kSheet{252, 252, 250};
inline constexpr QColor kSheetEdge{132, 138, 148};
inline constexpr QColor kSheetFold{214, 218, 224};

// Cover picture.
inline constexpr QColor kCoverTop{244, 247, 250};
inline constexpr QColor kCoverBottom{222, 230, 239};
inline constexpr QColor kCoverAccent{33, 102, 172};
inline constexpr QColor kCoverInk{42, 52, 66};
inline constexpr QColor kCoverMuted{122, 136, 153};

}  // namespace artwork::palette
