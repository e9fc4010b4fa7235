/*
 * Renders SVG text to PNG bytes with Qt. A QGuiApplication is created only when none exists, and
 * the offscreen platform is forced unless QT_QPA_PLATFORM is already set. QSvgRenderer then draws
 * at the SVG's default size onto a white ARGB image, which is encoded as PNG into memory.
 */
#include "cli/qt/png_render.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace k5vx::cli {

std::string RenderPngWithQt(const std::string& svg) {
  // The application lives while this drawing does (fonts need it) and ends with it.
  int argc = 1;
  char name[] = "k5vx-png";
  char* argv[] = {name, nullptr};
  // argc and argv are declared before app, so they outlive the application that keeps references
  // to them.
  std::optional<QGuiApplication> app;
  if (QCoreApplication::instance() == nullptr) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app.emplace(argc, argv);
  }
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  if (!renderer.isValid()) throw std::runtime_error("PNG の作成: SVG を読めません。");
  const QSize size = renderer.defaultSize();
  if (size.isEmpty()) throw std::runtime_error("PNG の作成: 絵の大きさが 0 です。");
  QImage image(size, QImage::Format_ARGB32);
  if (image.isNull()) throw std::runtime_error("PNG の作成: 絵が大きすぎます。");
  // Filled white first, so transparent parts of the SVG come out white in the PNG.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("PNG の作成: PNG に書けません。");
  return bytes.toStdString();
}

}  // namespace k5vx::cli
