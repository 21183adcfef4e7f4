// The main window, the About box, the page flow and the electrical
// parameters page through their real widgets.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QTest>
#include <atomic>
#include <csignal>
#include <thread>

#include "tests/qt/widget_harness.h"
#include "tests/support/typical_texts.h"
#include "wizard/electrical_page.h"

namespace corvane::ui {
namespace {

using corvane::testing::TypicalTextOf;

// What stands beside the program as its picture file for one test.
class PictureFile {
 public:
  enum Kind { Missing, RegularFile, Directory, Fifo };

  // Clears what an earlier test may have left at 1.bmp beside the executable, then creates the
  // asked kind. Missing matches none of the branches, so the path stays free.
  explicit PictureFile(Kind kind) : path_(QDir(QCoreApplication::applicationDirPath()).filePath("1.bmp")) {
    remove();
    const QByteArray name = QFile::encodeName(path_);
    if (kind == RegularFile) Picture().save(path_, "BMP");
    if (kind == Directory) ::mkdir(name.constData(), 0700);
    if (kind == Fifo) {
      ::mkfifo(name.constData(), 0600);
      // A reader that blocks in open() is answered with a picture: a page
      // that waits for the FIFO would show it.
      std::signal(SIGPIPE, SIG_IGN);
      // The picture is encoded before the thread starts and captured by copy together with the
      // name, so the running thread shares just stop_ with this object.
      QByteArray bmp;
      {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        Picture().save(&buffer, "BMP");
      }
      feeder_ = std::thread([this, name, bmp] {
        while (!stop_) {
          // On a FIFO without a reader this open fails at once instead of blocking. The loop
          // therefore polls every 5 ms or so and keeps seeing stop_; a blocking open could hold up
          // the join in the destructor for good.
          const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) {
            (void)!::write(fd, bmp.constData(), static_cast<size_t>(bmp.size()));
            ::close(fd);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      });
    }
  }
  // The order matters: raise the flag, join, then remove. The thread uses stop_ through this
  // object, and a std::thread destroyed while still joinable terminates the process.
  ~PictureFile() {
    stop_ = true;
    if (feeder_.joinable()) feeder_.join();
    remove();
  }

 private:
  static QImage Picture() {
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    return picture;
  }
  // Covers each kind with two calls whose results are ignored: QFile::remove unlinks a file or
  // FIFO, and rmdir takes an empty directory. With nothing there, both simply fail.
  void remove() {
    QFile::remove(path_);
    QDir().rmdir(path_);
  }

  QString path_;
  std::atomic<bool> stop_ = false;
  std::thread feeder_;
};

// The colours of a widget as drawn, pixel by pixel, inside `margin`.
QMap<QRgb, int> Colours(QWidget* widget, int margin) {
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QMap<QRgb, int> counts;
  for (int y = margin; y < image.height() - margin; ++y) {
    // The mask drops the alpha byte, so the keys are plain 0xRRGGBB: opaque red 0xffff0000 is
    // counted under 0xff0000.
    for (int x = margin; x < image.width() - margin; ++x) ++counts[image.pixel(x, y) & 0xffffff];
  }
  return counts;
}

}  // namespace

class ShellWindowTest : public QObject {
  Q_OBJECT

 private:
  // Main window, Flyback(&N): page 1, active.
  QWidget* openPage1(WidgetHarness& h) {
    h.triggerMenu("FB");
    return h.activeWindow(WindowId::Electrical);
  }

 private slots:
  void startsOnTheMainWindow() {
    WidgetHarness h;
    QWidget* main = h.activeWindow(WindowId::Main);
    QVERIFY(main);
    QCOMPARE(main->objectName(), QString("frmMAIN"));
    QCOMPARE(main->windowTitle(), QString("Tamo-Corvane"));
    // The page has no view until it is first opened, so view() may be used without a null check
    // only after openPage1() has succeeded.
    QCOMPARE(h.shell().view(WindowId::Electrical), nullptr);
    auto* title = main->findChild<QLabel*>("Label1(0)");
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Corvane"));
    // Positions follow the logical resolution: 600 twips down.
    QCOMPARE(title->y(), TwipsToPixelsY(title, 600));
  }

  void typingIntoABoxRecalculates() {
    WidgetHarness h;
    QWidget* page = openPage1(h);
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QString("Tamo-Flyback_Step1"));
    QLineEdit* vacMin = h.box(WindowId::Electrical, C(E::VacMin));
    // VacMin has the focus as soon as the page opens, so replaceText() below types without
    // clicking first.
    QVERIFY(vacMin->hasFocus());
    QCOMPARE(vacMin->accessibleName(), QString("Vac(Min)"));
    QCOMPARE(h.box(WindowId::Electrical, C(E::VsMinRated))->text(), QString(TypicalTextOf(E::VsMinRated)));
    QVERIFY(!h.box(WindowId::Electrical, C(E::VsMinRated))->isEnabled());
    h.replaceText(vacMin, "90");
    // No Tab is sent: both the state and the dependent result have to change while the focus is
    // still in the box.
    QCOMPARE(h.flow().state().VacMin, 90.0f);
    QVERIFY(h.box(WindowId::Electrical, C(E::VsMinRated))->text() != QString(TypicalTextOf(E::VsMinRated)));
  }

  void tabMovesTheFocusInTabOrder() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    QTest::keyClick(h.box(WindowId::Electrical, C(E::VacMin)), Qt::Key_Tab);
    QVERIFY(h.box(WindowId::Electrical, C(E::TBridge))->hasFocus());
    // The focus is kept twice, by Qt and by name in the page model; the two must agree after a
    // Tab.
    QCOMPARE(h.flow().window(WindowId::Electrical)->focused(), std::string(C(E::TBridge)));
  }

  void boundRefusalThroughAModalMessageBox() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    QLineEdit* efficiency = h.box(WindowId::Electrical, C(E::Efficiency));
    // The bound itself is refused: 1 is not smaller than 1. The message comes up during the
    // typing, and the harness's timer answers it, so replaceText() returns with the box already
    // back at 0.85.
    h.replaceText(efficiency, "1");
    QCOMPARE(h.messages(), QStringList{"This value should be smaller than 1"});
    QCOMPARE(efficiency->text(), QString("0.85"));
    QCOMPARE(h.box(WindowId::Electrical, C(E::VsMinRated))->text(), QString(TypicalTextOf(E::VsMinRated)));
  }

  void nextGateAndMoves() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    h.replaceText(h.box(WindowId::Electrical, C(E::VacMax)), "0");
    QTest::mouseClick(h.button(WindowId::Electrical, "Command2"), Qt::LeftButton);
    // The list holds the gate's message alone, which also shows that typing 0 into VacMax raised
    // none by itself.
    QCOMPARE(h.messages(), QStringList{ElectricalPage::kGateMessage});
    QVERIFY(h.shell().view(WindowId::Electrical)->isVisible());
    QVERIFY(h.activeWindow(WindowId::Electrical));
    h.replaceText(h.box(WindowId::Electrical, C(E::VacMax)), "269");
    QTest::mouseClick(h.button(WindowId::Electrical, "Command2"), Qt::LeftButton);
    QVERIFY(!h.shell().view(WindowId::Electrical)->isVisible());
    QVERIFY(h.shell().view(WindowId::Transformer)->isVisible());
    QCOMPARE(h.flow().visible(), WindowId::Transformer);
  }

  void mainReturnsAndFlybackShowsPageOneAsLeft() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    h.replaceText(h.box(WindowId::Electrical, C(E::VacMin)), "90");
    QTest::mouseClick(h.button(WindowId::Electrical, "Command3"), Qt::LeftButton);
    QVERIFY(h.shell().view(WindowId::Main)->isVisible());
    QVERIFY(!h.shell().view(WindowId::Electrical)->isVisible());
    QVERIFY(openPage1(h));
    // Opening the page from the menu again must not load the typical values over the typed 90.
    QCOMPARE(h.box(WindowId::Electrical, C(E::VacMin))->text(), QString("90"));
  }

  void aboutBoxReturnsToTheMainWindow_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Sure") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("CloseBox") << 2;
  }

  void aboutBoxReturnsToTheMainWindow() {
    QFETCH(int, how);
    WidgetHarness h;
    QVERIFY(h.activeWindow(WindowId::Main));
    bool sawAbout = false;
    // Set up before the menu is triggered, because the modal box keeps control until it closes.
    // The timer fires inside the box's own event loop, and triggerMenu() returns after that, so
    // sawAbout is settled when it is checked.
    QTimer::singleShot(200, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      sawAbout = dialog && dialog->objectName() == "frmAbout" && dialog->windowTitle() == "About";
      if (!dialog) return;
      if (how == 0) QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      if (how == 1) QTest::keyClick(dialog, Qt::Key_Escape);
      if (how == 2) dialog->close();
    });
    h.triggerMenu("ABOUT");
    QVERIFY(sawAbout);
    QVERIFY(!h.ended());
    QVERIFY(!h.flow().aboutOpen());
    QVERIFY(h.shell().view(WindowId::Main)->isVisible());
    QVERIFY(h.activeWindow(WindowId::Main));
  }

  void pictureOnlyFromARegularFile_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("shown");
    // The kind travels as an int, which QFETCH handles without registering the enum as a meta
    // type.
    QTest::newRow("RegularFile") << int(PictureFile::RegularFile) << true;
    QTest::newRow("Missing") << int(PictureFile::Missing) << false;
    QTest::newRow("Directory") << int(PictureFile::Directory) << false;
    QTest::newRow("FifoThatNeverAnswersByItself") << int(PictureFile::Fifo) << false;
  }

  void pictureOnlyFromARegularFile() {
    QFETCH(int, kind);
    QFETCH(bool, shown);
    // Declared before the harness so that the file stands there when the page loads, and is
    // removed after the harness has gone.
    PictureFile file(static_cast<PictureFile::Kind>(kind));
    WidgetHarness h;
    QVERIFY(openPage1(h));
    auto* image = h.find<QLabel>(WindowId::Electrical, "Image1");
    QCOMPARE(!image->pixmap().isNull(), shown);
    // The load step went on after the picture.
    QCOMPARE(h.box(WindowId::Electrical, C(E::VsMax))->text(), QString(TypicalTextOf(E::VsMax)));
  }

  // At 96 DPI the results read as red: the commonest colour of the text,
  // after the box's own background, is red itself and not a pale tint.
  void resultsReadAsRed() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    QLineEdit* result = h.box(WindowId::Electrical, C(E::VsMax));
    QCOMPARE(result->text(), QString("380.42"));
    QMap<QRgb, int> colours = Colours(result, 3);
    // Dereferencing a QMap iterator gives the value, so max_element compares the counts, and key()
    // then gives the colour that has the highest one.
    const QRgb background = std::max_element(colours.begin(), colours.end()).key();
    colours.remove(background);
    QVERIFY(!colours.isEmpty());
    const QRgb ink = std::max_element(colours.begin(), colours.end()).key();
    // A pale tint such as 0xff8080 passes on red but fails here, since its green and blue of 128
    // exceed 60.
    QVERIFY2(qRed(ink) >= 200 && qGreen(ink) <= 60 && qBlue(ink) <= 60, qPrintable(QColor(ink).name()));
  }

  void aboutBoxTitleInAHeiFaceOverAnEtchedSeparator() {
    WidgetHarness h;
    QVERIFY(h.activeWindow(WindowId::Main));
    QString family;
    QImage drawn;
    QTimer::singleShot(200, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // QFontInfo names the font really used after substitution, where QFont::family() would give
      // the requested name. The test thus needs that font installed.
      family = QFontInfo(dialog->findChild<QLabel*>("lblTitle")->font()).family();
      drawn = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
      dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    h.triggerMenu("ABOUT");
    QCOMPARE(family, QString("WenQuanYi Zen Hei"));
    QVERIFY(!drawn.isNull());
    // Down the middle of the separator: grey, then white right below it.
    const int x = drawn.width() / 2;
    const QRgb grey = qRgb(128, 128, 128), white = qRgb(255, 255, 255);
    int greyRow = -1;
    // Finds the topmost grey pixel in the column. Stopping one row short of the bottom keeps
    // greyRow + 1 inside the image, and the check for greyRow > 0 does the same for greyRow - 1,
    // besides catching the -1 of a failed search.
    for (int y = 0; y < drawn.height() - 1 && greyRow < 0; ++y) {
      if ((drawn.pixel(x, y) & 0xffffff) == (grey & 0xffffff)) greyRow = y;
    }
    QVERIFY(greyRow > 0);
    QCOMPARE(drawn.pixel(x, greyRow + 1) & 0xffffff, white & 0xffffff);
    QVERIFY((drawn.pixel(x, greyRow - 1) & 0xffffff) != (white & 0xffffff));
  }

  void closingAPageEndsTheProgram() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    // Closing the window differs from leaving by a button, which hides the page. The harness
    // records the end in a flag, so the test process itself runs on.
    h.shell().view(WindowId::Electrical)->close();
    QVERIFY(h.ended());
  }

  void quitEndsTheProgram() {
    WidgetHarness h;
    QVERIFY(h.activeWindow(WindowId::Main));
    h.triggerMenu("FGX2");
    QVERIFY(h.ended());
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::ShellWindowTest)
#include "shell_window_test.moc"
