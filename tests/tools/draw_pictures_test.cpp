// Runs the picture tool into a fresh folder and checks what it leaves there.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// The tool runs once for the suite and the picture tests read what it left in the shared folder,
// so none of them may change the files. exitCode_ stays at -1 when the set-up stops early, as with
// a tool that does not start or runs past 60 seconds.
class DrawPicturesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps a reference to argc and needs argv for as long as it lives, so these
    // must outlast this function.
    static int argc = 1;
    static char name[] = "tools_draw_pictures_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<QCoreApplication>(argc, argv);
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    QProcess tool;
    tool.start(CORVANE_DRAW_PICTURES, {dir_->path()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    // A crashed tool has no usable exit code, so it counts as -1 and ToolSucceeds fails.
    exitCode_ = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  }

  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the folder and the pictures in it.
    dir_.reset();
    app_.reset();
  }

  static QString Path(const QString& name) { return QDir(dir_->path()).filePath(name); }

  static inline std::unique_ptr<QCoreApplication> app_;
  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline int exitCode_ = -1;
};

TEST_F(DrawPicturesTest, ToolSucceeds) { EXPECT_EQ(exitCode_, 0); }

TEST_F(DrawPicturesTest, SchematicIsA24BitBitmapTwiceThePictureBox) {
  QImageReader reader(Path("1.bmp"));
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  EXPECT_EQ(reader.format(), "bmp");
  EXPECT_EQ(reader.size(), QSize(722, 338));
  const QImage image = reader.read();
  ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
  EXPECT_FALSE(image.hasAlphaChannel());

  // The bit count of the bitmap's information header.
  QFile file(Path("1.bmp"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray header = file.read(30);
  ASSERT_EQ(header.size(), 30);
  EXPECT_EQ(header.left(2), "BM");
  // The count is two bytes, low byte first, at offset 28, which is why 30 bytes are read. The
  // shift binds tighter than the or, so bytes 24 and 0 give 24 | (0 << 8) = 24.
  EXPECT_EQ(static_cast<unsigned char>(header[28]) | static_cast<unsigned char>(header[29]) << 8, 24);
}

TEST_F(DrawPicturesTest, SchematicIsDarkStrokesOnWhite) {
  const QImage image = QImageReader(Path("1.bmp")).read();
  ASSERT_FALSE(image.isNull());
  qint64 white = 0;
  qint64 dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // Greys from 96 up to just below white count as neither, so the two shares need not add up
      // to 1.
      if (pixel == qRgb(255, 255, 255)) ++white;
      if (qGray(pixel) < 96) ++dark;
    }
  }
  const double total = static_cast<double>(image.width()) * image.height();
  // Of 722 x 338 = 244,036 pixels, at least 207,431 must be white and between 4,881 and 36,605
  // dark.
  EXPECT_GT(white / total, 0.85);
  EXPECT_GT(dark / total, 0.02);
  EXPECT_LT(dark / total, 0.15);
  // The corners are margin, white.
  for (const QPoint& corner : {QPoint(0, 0), QPoint(721, 0), QPoint(0, 337), QPoint(721, 337)})
    EXPECT_EQ(image.pixel(corner), qRgb(255, 255, 255));
}

TEST_F(DrawPicturesTest, IconAtEachHicolorSize) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    QImageReader reader(Path(QString("icons/hicolor/%1x%1/apps/corvane.png").arg(size)));
    EXPECT_EQ(reader.format(), "png");
    const QImage icon = reader.read();
    ASSERT_FALSE(icon.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(icon.size(), QSize(size, size));
    // Transparent outside the rounded square, teal inside it.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    // One pixel of the exact colour is enough, and the search stops there.
    bool teal = false;
    for (int y = 0; y < size && !teal; ++y)
      for (int x = 0; x < size && !teal; ++x) teal = icon.pixel(x, y) == qRgb(0, 128, 128);
    EXPECT_TRUE(teal);
  }
}

TEST_F(DrawPicturesTest, NoFolderIsAnError) {
  QProcess tool;
  tool.start(CORVANE_DRAW_PICTURES, {});
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_NE(tool.exitCode(), 0);
}

}  // namespace
