// The picture of a converted borehole in a window of its own, opened from the destination folder
// list: scrollable, zoomed with the mouse wheel, saved as SVG or PNG.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "common/platform.hpp"

class QLabel;
class QMenu;
class QPoint;
class QScrollArea;
class QSvgRenderer;

namespace k5vx {

class FolderList;

// A folder holds a converted borehole when its X1.txt holds data.
bool HoldsConvertedBorehole(const Platform& platform, const std::string& folder);

class PlotViewer : public QWidget {
  Q_OBJECT

 public:
  // Reads and draws the folder; throws ConversionError when it cannot (no layers, bad file).
  PlotViewer(const Platform& platform, const std::string& folder, QWidget* parent = nullptr);
  ~PlotViewer() override;

  double Zoom() const { return zoom_; }
  // Clamped to what fits: 0.25 up to 4, and no side of the drawn picture beyond 16000 pixels.
  void SetZoom(double zoom);
  // Writes the picture: PNG when the name ends in .png, SVG otherwise. False when it cannot.
  bool SaveTo(const QString& file);
  const QByteArray& Svg() const { return svg_; }
  const std::string& Folder() const { return folder_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Redraw();
  void Save();

  std::string folder_;
  QByteArray svg_;
  std::unique_ptr<QSvgRenderer> renderer_;
  QScrollArea* area_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* zoomText_ = nullptr;
  double zoom_ = 1;
};

// The right-click menu of a destination folder list: "柱状図を表示" for the folder under the mouse
// (or the list's own folder), enabled when that folder holds a converted borehole.
class PlotMenu : public QObject {
  Q_OBJECT

 public:
  using ShowError = std::function<void(const std::string&)>;
  PlotMenu(FolderList& list, const Platform& platform, ShowError showError);

  // The folder a right-click at `pos` (list viewport coordinates) stands for.
  std::string FolderAt(const QPoint& pos) const;
  // The menu for that folder; the caller runs it.
  std::unique_ptr<QMenu> MenuFor(const std::string& folder);
  // Opens a viewer on the folder; shows the error and returns nullptr when it cannot be drawn.
  PlotViewer* Open(const std::string& folder);

 private:
  FolderList& list_;
  const Platform& platform_;
  ShowError showError_;
};

}  // namespace k5vx
