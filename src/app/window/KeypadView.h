// KeypadView: the keypad pictures, the marker over the current key, the emblem and the cover.
#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "model/layouts.h"

class QFrame;
class QLabel;
class QWidget;

namespace app {

class CoverPicture;

// Lives on the window's client area beside the key cells, which it never sees: a press on a
// picture goes out as PicturePressed and the window decides which key that is.
class KeypadView : public QObject {
  Q_OBJECT

 public:
  // Builds the pictures (hidden, drawn when first shown), the marker, Image1 and the cover, in
  // that order, as children of `client`.
  KeypadView(QWidget* client, QObject* parent);

  // The picture of `layout` alone, with the marker sized for its keys.
  void ShowLayout(int layout);
  // Over key `key` of `positions`; out of view when there is no such key.
  void PlaceMarker(const qf40::KeyPositions& positions, int key);

  // The cover over the pictures, with `text` centred on it.
  void ShowCover(const QString& text);
  void HideCover();
  bool CoverShown() const;
  // The cover's text without showing or hiding it.
  void SetCoverText(const QString& text);
  void SetCoverToolTip(const QString& text);
  // After the client area changed size: the cover covers it all again and stays on top.
  void FitCoverToClient();
  // The cover and the marker belong to the client area itself, not to a strip below it.
  bool StaysInClientArea(const QWidget* widget) const;

 signals:
  void PicturePressed(qf40::PanelModel model, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers, int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPictures();
  void BuildEmblem();
  void BuildCover();
  void CentreCoverText();

  QWidget* client_;
  std::array<QLabel*, qf40::kLayoutCount> pictures_{};
  QLabel* marker_ = nullptr;
  QFrame* coverPanel_ = nullptr;
  CoverPicture* coverPicture_ = nullptr;
  QLabel* coverText_ = nullptr;
};

}  // namespace app
