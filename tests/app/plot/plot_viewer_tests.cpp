// The picture window: opened from the right-click menu of the destination folder list, drawn from
// the converted sample, zoomed with the wheel and saved as SVG or PNG (offscreen platform).
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include "app/folder_list.hpp"
#include "app/form1.hpp"
#include "app/plot_viewer.hpp"
#include "support/support.hpp"
#include "test_paths.hpp"

using namespace k5vx;
namespace fs = std::filesystem;

namespace {

// Wraps QString::fromUtf8 so the Japanese literals below are read as UTF-8 whatever the source
// charset setting.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Form1 that never opens a modal box: each message text is appended to shown and Ok is returned at
// once, so the tests never block on a dialog and can count the errors afterwards.
class QuietForm : public Form1 {
 public:
  using Form1::Form1;
  QStringList shown;

 protected:
  QMessageBox::StandardButton ExecMessageBox(QMessageBox& box) override {
    shown << box.text();
    return QMessageBox::Ok;
  }
};

// Drive D: holds OUT\B-1, the converted sample, and OUT\EMPTY, a folder without a borehole.
struct Machine {
  // Writes one CP932 line into each reference file under prog/PATDAT, creates OUT\EMPTY with
  // nothing in it, and copies the expected conversion of sample B-1 into OUT\B-1.
  Machine() {
    test::WriteCp932(tp.root.path() / "prog" / "PATDAT" / "kishitu.txt", "0001,表土,,,,0000\n");
    test::WriteCp932(tp.root.path() / "prog" / "PATDAT" / "KONNYU.TXT", "1,玉石混り,,,0,0\n");
    fs::create_directories(tp.root.path() / "d" / "OUT" / "EMPTY");
    fs::copy(fs::path(K5VX_SOURCE_DIR) / "tests/e2e/sample/expected/c/VX/DATA/P01/B-1",
             tp.root.path() / "d" / "OUT" / "B-1");
  }
  // Declared after the constructor but still constructed before the constructor body runs, so
  // tp.root is usable there.
  test::TestPlatform tp;
};

// Returns the first visible PlotViewer among the top-level widgets, or nullptr; the visibility
// check skips viewers that were already closed.
PlotViewer* OpenViewer() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* viewer = qobject_cast<PlotViewer*>(w); viewer && viewer->isVisible()) return viewer;
  return nullptr;
}

// Compares trimmed text, so spaces around a displayed entry do not stop the match; nullptr when no
// entry matches.
QListWidgetItem* ItemNamed(QListWidget* list, const QString& name) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().trimmed() == name) return list->item(i);
  return nullptr;
}

// Samples every third pixel in both directions and reports true on the first one whose gray level
// is below 128; an all-light or empty image gives false.
bool HasInk(const QImage& image) {
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

}  // namespace

class PlotViewerTests : public QObject {
  Q_OBJECT

 private slots:
  void RightClickOnAConvertedFolderOpensThePicture() {
    Machine m;
    QuietForm form(m.tp.platform);
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* dir1 = form.findChild<FolderList*>(QStringLiteral("Dir1"));
    QVERIFY(dir1->SetPath("D:\\OUT"));
    QListWidgetItem* b1 = ItemNamed(dir1, "B-1");
    QVERIFY(b1);

    // The right-click brings up the menu; its one entry is chosen.
    QString offered;
    bool enabled = false;
    // Queued before the emit because the emit only returns once the menu is gone: after 50 ms the
    // lambda reads the first entry of the open popup, triggers it and closes the menu, and an
    // empty or missing popup leaves offered empty so the QCOMPARE fails.
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || menu->actions().isEmpty()) return;
      QAction* action = menu->actions().first();
      offered = action->text();
      enabled = action->isEnabled();
      action->trigger();
      menu->close();
    });
    // The point is the centre of B-1's row, in the same viewport coordinates that visualItemRect
    // uses.
    emit dir1->customContextMenuRequested(dir1->visualItemRect(b1).center());
    QCOMPARE(offered, U("柱状図を表示"));
    QVERIFY(enabled);
    PlotViewer* viewer = OpenViewer();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->Folder(), std::string("D:\\OUT\\B-1"));
    QVERIFY(viewer->windowTitle().contains("B-1"));
    // Opening a drawable folder must not raise any message box.
    QVERIFY(form.shown.isEmpty());
    QVERIFY(HasInk(viewer->findChild<QLabel*>(QStringLiteral("Picture"))->pixmap().toImage()));

    // K5VX_VIEWER_SCREENSHOT=FILE keeps a picture of the screen (run under Xvfb for a real one).
    if (qEnvironmentVariableIsSet("K5VX_VIEWER_SCREENSHOT")) {
      // The form is moved below the viewer and the viewer is raised afterwards, so the grabbed
      // frame shows the viewer on top; the waits let the windows settle first.
      viewer->move(0, 0);
      form.move(viewer->width() / 2, 360);
      QTest::qWait(500);
      viewer->raise();
      QTest::qWait(300);
      const QRect frame = viewer->frameGeometry();
      QVERIFY(viewer->screen()
                  ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                  .save(qEnvironmentVariable("K5VX_VIEWER_SCREENSHOT")));
    }
    viewer->close();

    // A folder without a converted borehole (or the list's own folder, when the click misses every
    // entry) offers the entry switched off.
    auto* menus = dir1->findChild<PlotMenu*>(QStringLiteral("PlotMenu"));
    QVERIFY(menus);
    // FolderAt turns a list position into a folder path and MenuFor builds the menu for it; EMPTY
    // has no converted borehole, so its first entry must be disabled.
    QVERIFY(!menus->MenuFor(menus->FolderAt(dir1->visualItemRect(ItemNamed(dir1, "EMPTY")).center()))
                 ->actions().first()->isEnabled());
    // Fifty pixels below the viewport hits no entry, so FolderAt falls back to the list's own
    // folder.
    QCOMPARE(menus->FolderAt(QPoint(5, dir1->viewport()->height() + 50)), std::string("D:\\OUT"));
    QVERIFY(!menus->MenuFor("D:\\OUT")->actions().first()->isEnabled());
    // A folder that cannot be drawn after all: the window's error box, no viewer.
    QVERIFY(menus->Open("D:\\OUT\\EMPTY") == nullptr);
    QCOMPARE(form.shown.size(), 1);
    QVERIFY2(form.shown[0].contains("地層がありません。"), qPrintable(form.shown[0]));
  }

  void PictureIsXmlZoomsWithTheWheelAndSaves() {
    Machine m;
    PlotViewer viewer(m.tp.platform, "D:\\OUT\\B-1");
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // Well-formed XML holding every layer name and N-value as text.
    QXmlStreamReader xml(viewer.Svg());
    QStringList texts;
    // readElementText consumes up to the matching end element, so only the text of each text
    // element is collected.
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
        texts << xml.readElementText();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    for (const char* name : {"表土", "礫混り砂質シルト", "砂", "砂と粘性土の互層", "貝殻混り有機質粘性土", "軟岩",
                             "中硬岩と軟岩の互層", "泥岩", "3 (3/30)", "83 (50/18)", "150 (50/10)", "0 (0/0)"})
      QVERIFY2(texts.contains(U(name)), name);

    auto* area = viewer.findChild<QScrollArea*>(QStringLiteral("PlotArea"));
    auto* picture = viewer.findChild<QLabel*>(QStringLiteral("Picture"));
    const QSize before = picture->pixmap().size();
    const QPointF at(20, 20);
    // An angle delta of 240 is two notches of 120; the expected zoom of 1.5625 equals 1.25
    // squared.
    QWheelEvent up(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &up);
    QCOMPARE(viewer.Zoom(), 1.5625);
    QVERIFY(picture->pixmap().width() > before.width());
    // The expected values show SetZoom clamping to the range 0.25 to 4.0.
    viewer.SetZoom(1000);
    QCOMPARE(viewer.Zoom(), 4.0);
    viewer.SetZoom(0);
    QCOMPARE(viewer.Zoom(), 0.25);

    test::TempDir out;
    QVERIFY(viewer.SaveTo(QString::fromStdString((out / "b.svg").string())));
    // The saved SVG must match Svg() byte for byte.
    QCOMPARE(QByteArray::fromStdString(test::ReadBytes(out / "b.svg")), viewer.Svg());
    QVERIFY(viewer.SaveTo(QString::fromStdString((out / "b.png").string())));
    QImage png;
    QVERIFY(png.load(QString::fromStdString((out / "b.png").string()), "PNG"));
    // The PNG is expected at 1000×850 even though the zoom was left at 0.25, so the export size
    // must not depend on the on-screen zoom.
    QCOMPARE(png.size(), QSize(1000, 850));
    QVERIFY(HasInk(png));
    // A missing parent folder makes SaveTo fail rather than create it.
    QVERIFY(!viewer.SaveTo(QString::fromStdString((out / "no" / "such" / "b.png").string())));
  }
};

int main(int argc, char** argv) {
  // Offscreen is only a default, so an exported platform such as xcb for the screenshot run is
  // kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  PlotViewerTests tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "plot_viewer_tests.moc"
