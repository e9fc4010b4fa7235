/*
 * Shows a converted borehole's picture in a window of its own, and adds the right-click entry that
 * opens it. PlotViewer reads the folder once and keeps both the SVG text and a renderer over it.
 * Whenever SetZoom changes the zoom, from a button or from a wheel turn caught by eventFilter, it
 * redraws a bitmap at zoom_ into a label inside a scroll area. Save picks a file name and passes
 * it to SaveTo. PlotMenu builds a new menu at each right-click, and its Open catches the errors of
 * building a viewer.
 */
#include "app/plot_viewer.hpp"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/folder_list.hpp"
#include "common/errors.hpp"
#include "common/messages.hpp"
#include "plot/borehole.hpp"
#include "plot/svg.hpp"

namespace k5vx {

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4;
constexpr double kZoomStep = 1.25;
constexpr double kMaxSide = 16000;

// Draws the whole SVG into a new bitmap scaled by zoom: a 500x2000 default size at 1.25 gives
// 625x2500. The image is filled with white first, so the picture gets an opaque background.
QImage Draw(QSvgRenderer& renderer, double zoom) {
  const QSize size = (QSizeF(renderer.defaultSize()) * zoom).toSize();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  renderer.render(&painter);
  return image;
}

}  // namespace

// An exception from the platform counts as no borehole, so building the menu never throws. An
// empty folder is rejected before the platform is asked.
bool HoldsConvertedBorehole(const Platform& platform, const std::string& folder) {
  if (folder.empty()) return false;
  try {
    return platform.IsDirectory(folder) && platform.LengthIfExists(Platform::Join(folder, "X1.txt")) > 0;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- the viewer ---------------------------------------------------------------------------------

PlotViewer::PlotViewer(const Platform& platform, const std::string& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(folder) {
  // Read and rendered before any widget is built, so a throw here leaves no viewer, and
  // PlotMenu::Open reports it. svg_ is kept because SaveTo writes it again.
  const plot::Borehole borehole = plot::ReadBorehole(platform, folder);
  svg_ = QByteArray::fromStdString(plot::RenderSvg(borehole));
  renderer_ = std::make_unique<QSvgRenderer>(svg_);

  setObjectName(QStringLiteral("PlotViewer"));
  setAttribute(Qt::WA_DeleteOnClose);
  const std::string name = borehole.titles.borehole.empty() ? folder : borehole.titles.borehole;
  setWindowTitle(QStringLiteral("柱状図 - ") + Q(name));

  auto* save = new QPushButton(QStringLiteral("保存..."), this);
  save->setObjectName(QStringLiteral("SavePlot"));
  auto* zoomIn = new QPushButton(QStringLiteral("拡大"), this);
  auto* zoomOut = new QPushButton(QStringLiteral("縮小"), this);
  auto* actual = new QPushButton(QStringLiteral("等倍"), this);
  zoomText_ = new QLabel(this);
  auto* hint = new QLabel(QStringLiteral("ホイールで拡大・縮小"), this);
  connect(save, &QPushButton::clicked, this, &PlotViewer::Save);
  connect(zoomIn, &QPushButton::clicked, this, [this] { SetZoom(zoom_ * kZoomStep); });
  connect(zoomOut, &QPushButton::clicked, this, [this] { SetZoom(zoom_ / kZoomStep); });
  connect(actual, &QPushButton::clicked, this, [this] { SetZoom(1); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(save);
  bar->addSpacing(12);
  bar->addWidget(zoomOut);
  bar->addWidget(zoomIn);
  bar->addWidget(actual);
  bar->addWidget(zoomText_);
  bar->addStretch(1);
  bar->addWidget(hint);

  // Created without a parent; setWidget below makes the scroll area its owner. With
  // widgetResizable false the label keeps the bitmap's size, and the bars scroll over it.
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("Picture"));
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area_ = new QScrollArea(this);
  area_->setObjectName(QStringLiteral("PlotArea"));
  area_->setWidget(picture_);
  area_->setWidgetResizable(false);
  area_->setBackgroundRole(QPalette::Dark);
  area_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(area_, 1);

  Redraw();
  // Sized to the picture plus room for the bar, then capped by 90% of the screen and by 1100x900.
  // A 800x3000 picture on a 1728x936 area gives 840x3070, then 840x936, then 840x900.
  QSize want = renderer_->defaultSize() + QSize(40, 70);
  if (const QScreen* s = screen()) want = want.boundedTo(s->availableSize() * 0.9);
  resize(want.boundedTo(QSize(1100, 900)));
}

PlotViewer::~PlotViewer() = default;

void PlotViewer::SetZoom(double zoom) {
  const QSize base = renderer_->defaultSize();
  const double largest = std::max({base.width(), base.height(), 1});
  // A longer side of 8000 allows at most 16000/8000 = 2. The low bound drops below 0.25 when most
  // does, which keeps clamp's low end at or under its high end: a side of 100000 fixes the zoom at
  // 0.16.
  const double most = std::min(kMaxZoom, kMaxSide / largest);
  zoom = std::clamp(zoom, std::min(kMinZoom, most), most);
  if (zoom == zoom_) return;
  // Keep the point at the middle of the view where it was.
  QScrollBar* h = area_->horizontalScrollBar();
  QScrollBar* v = area_->verticalScrollBar();
  // The view's centre in picture units at zoom 1: scroll value 200 in a 600-wide viewport gives
  // 500. At zoom 1.25 the bar is then set to 625-300 = 325, after Redraw has resized the picture.
  const double cx = (h->value() + area_->viewport()->width() / 2.0) / zoom_;
  const double cy = (v->value() + area_->viewport()->height() / 2.0) / zoom_;
  zoom_ = zoom;
  Redraw();
  h->setValue(static_cast<int>(cx * zoom_ - area_->viewport()->width() / 2.0));
  v->setValue(static_cast<int>(cy * zoom_ - area_->viewport()->height() / 2.0));
}

void PlotViewer::Redraw() {
  picture_->setPixmap(QPixmap::fromImage(Draw(*renderer_, zoom_)));
  picture_->adjustSize();
  zoomText_->setText(QString::number(std::lround(zoom_ * 100)) + QStringLiteral("%"));
}

bool PlotViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // One standard notch is 120, and two notches (240) multiply the zoom by 1.25^2. Smaller deltas
    // give 0 steps and are swallowed without zooming, since every wheel event returns true and
    // never scrolls the area.
    const int steps = wheel->angleDelta().y() / 120;
    if (steps != 0) SetZoom(zoom_ * std::pow(kZoomStep, steps));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool PlotViewer::SaveTo(const QString& file) {
  QByteArray bytes;
  // The suffix test ignores case. A PNG is drawn at zoom 1 whatever the view shows, with a
  // renderer of its own.
  if (file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
    QSvgRenderer renderer(svg_);
    const QImage image = Draw(renderer, 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
  } else {
    bytes = svg_;
  }
  // QSaveFile replaces the target only on commit, so a failed write keeps any earlier file; the
  // PNG was encoded into memory before this point.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(bytes);
  return out.commit();
}

void PlotViewer::Save() {
  std::string base = folder_;
  while (base.size() > 1 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  const size_t cut = base.find_last_of("\\/");
  const QString name = Q(cut == std::string::npos ? base : base.substr(cut + 1)) + QStringLiteral(".svg");
  QString filter;
  QString file = QFileDialog::getSaveFileName(this, QStringLiteral("柱状図の保存"), name,
                                              QStringLiteral("SVG (*.svg);;PNG (*.png)"), &filter);
  if (file.isEmpty()) return;
  // An extension comes from the chosen filter only when the path holds no dot anywhere; otherwise
  // SaveTo picks the format from the name's ending.
  if (!file.contains(QLatin1Char('.'))) file += filter.startsWith(QStringLiteral("PNG")) ? ".png" : ".svg";
  if (!SaveTo(file))
    QMessageBox::warning(this, windowTitle(), QStringLiteral("保存できませんでした: ") + file);
}

// ---- the menu of the destination folder list ---------------------------------------------------

PlotMenu::PlotMenu(FolderList& list, const Platform& platform, ShowError showError)
    : QObject(&list), list_(list), platform_(platform), showError_(std::move(showError)) {
  setObjectName(QStringLiteral("PlotMenu"));
  list.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // exec blocks until the menu closes, and the unique_ptr then deletes it. Each right-click
    // therefore builds a fresh menu for the folder under the mouse, its entry enabled or not at
    // that moment.
    const std::unique_ptr<QMenu> menu = MenuFor(FolderAt(pos));
    menu->exec(list_.viewport()->mapToGlobal(pos));
  });
}

std::string PlotMenu::FolderAt(const QPoint& pos) const {
  // Items carry their full folder in Qt::UserRole; a click on empty space stands for the folder
  // the list shows.
  if (const QListWidgetItem* item = list_.itemAt(pos)) return item->data(Qt::UserRole).toString().toStdString();
  return list_.Path();
}

std::unique_ptr<QMenu> PlotMenu::MenuFor(const std::string& folder) {
  auto menu = std::make_unique<QMenu>(&list_);
  QAction* show = menu->addAction(QString::fromUtf8(kShowPlotText));
  show->setEnabled(HoldsConvertedBorehole(platform_, folder));
  connect(show, &QAction::triggered, this, [this, folder] { Open(folder); });
  return menu;
}

PlotViewer* PlotMenu::Open(const std::string& folder) {
  try {
    // Parented to the list's top-level window, so open viewers go with it.
    auto* viewer = new PlotViewer(platform_, folder, list_.window());
    viewer->show();
    return viewer;
  } catch (const ConversionError& error) {
    showError_(DescribeError(error));
  } catch (const std::exception& error) {
    showError_(error.what());
  }
  return nullptr;
}

}  // namespace k5vx
