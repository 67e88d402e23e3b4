/*
 * Scans through SANE's own test backend, so real scanner code runs without a device. A test first
 * rewrites the shared configuration files, then opens a scanner, sets the output file, scans,
 * closes, and judges the JPEG by its size and grey value. Settings are written while the scanner
 * is closed and are picked up at the next opening. The configuration folder is common to the
 * process, while the output folder belongs to a single test.
 */
#include "devices/TImgScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// SANE reads its configuration folder once per process, so every test of this program shares one
// and rewrites its files: dll.conf names the backends, test.conf sets up SANE's test scanner.
QString saneConfigDir() {
    // Static, so the folder outlives the tests and the variable is set once. dir has to be
    // initialised first, because the lambda reads its path.
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
        return true;
    }();
    (void)set;
    return dir.path();
}

// Truncate drops the settings of the case before. The file is closed on return, so the text is
// complete on disk before a scanner opens. A failed ASSERT leaves this function only, not the
// calling test.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The test scanner with the given settings, or no scanner at all.
void configure(bool withScanner, const QByteArray& settings = {}) {
    const QString dir = saneConfigDir();
    // An empty dll.conf names no backend, which makes SANE report no scanner.
    writeFile(dir + "/dll.conf", withScanner ? "test\n" : "");
    // The case's settings follow the common ones. The area of 40 x 30 mm at 50 dpi gives 40 / 25.4
    // x 50 = 78.7, so about 79 pixels across.
    writeFile(dir + "/test.conf", "number_of_devices 1\nresolution 50.0\nbr_x 40.0\nbr_y 30.0\n" + settings);
}

class ScannerTest : public ::testing::Test {
protected:
    QTemporaryDir out;
    QString file() const { return out.filePath("ScanTmp.jpg"); }
};

TEST_F(ScannerTest, ScansOnePageIntoAJpegInEveryModeOfTheTestScanner) {
    struct Case {
        const char* name;
        QByteArray settings;
        bool black;
        int width = 79; // 40 mm at 50 dpi; the test hand scanner has a width of its own
    };
    const Case cases[] = {
        {"gray", "mode Gray\ndepth 8\ntest-picture \"Solid black\"\n", true},
        {"white gray", "mode Gray\ndepth 8\ntest-picture \"Solid white\"\n", false},
        {"line art", "mode Gray\ndepth 1\ntest-picture \"Solid black\"\n", true},
        {"white line art", "mode Gray\ndepth 1\ntest-picture \"Solid white\"\n", false},
        {"colour", "mode Color\ndepth 8\ntest-picture \"Solid white\"\n", false},
        {"16-bit colour", "mode Color\ndepth 16\ntest-picture \"Solid black\"\n", true},
        {"three passes", "mode Color\ndepth 8\nthree-pass true\ntest-picture \"Solid white\"\n", false},
        {"hand scanner", "mode Gray\ndepth 8\nhand-scanner true\ntest-picture \"Solid black\"\n", true, 216},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(true, c.settings);
        // Without this, a page from the previous case could pass for the result of a scan that
        // wrote nothing.
        QFile::remove(file());
        TImgScan scanner;
        ASSERT_NE(scanner.ScannerAvailable(), 0);
        ASSERT_TRUE(scanner.OpenScanner());
        scanner.OutputFile = file();
        scanner.Option14 = 1;
        EXPECT_EQ(scanner.StartScan(), 0) << scanner.LastError().toStdString();
        scanner.CloseScanner();
        EXPECT_FALSE(scanner.IsOpen());

        QImageReader reader(file());
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage page = reader.read();
        ASSERT_FALSE(page.isNull());
        EXPECT_NEAR(page.width(), c.width, 2);
        // Taken from the middle, away from the edges. The limits 40 and 215 allow for JPEG loss
        // around pure black and white.
        const int grey = qGray(page.pixel(page.width() / 2, page.height() / 2));
        if (c.black)
            EXPECT_LT(grey, 40);
        else
            EXPECT_GT(grey, 215);
    }
}

TEST_F(ScannerTest, WithoutAScannerNothingOpensAndNothingIsWritten) {
    configure(false);
    TImgScan scanner;
    EXPECT_EQ(scanner.ScannerAvailable(), 0);
    EXPECT_FALSE(scanner.OpenScanner());
    EXPECT_FALSE(scanner.IsOpen());
    scanner.OutputFile = file();
    // Starting without an open scanner is reported by the result, not by an exception.
    EXPECT_NE(scanner.StartScan(), 0);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

// The first two cases open normally and fail while the page is read; the third reads a page but
// has no folder to write it to, and the folder is not created.
TEST_F(ScannerTest, AFailedScanReportsNonZeroWritesNothingAndStillCloses) {
    struct Case {
        const char* name;
        QByteArray settings;
        bool missingFolder;
    };
    const Case cases[] = {
        {"paper jam", "read-status-code \"SANE_STATUS_JAMMED\"\n", false},
        {"cover open", "read-status-code \"SANE_STATUS_COVER_OPEN\"\n", false},
        {"output folder missing", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(true, c.settings);
        QFile::remove(file());
        const QString target = c.missingFolder ? out.filePath("gone/ScanTmp.jpg") : file();
        TImgScan scanner;
        ASSERT_TRUE(scanner.OpenScanner());
        scanner.OutputFile = target;
        EXPECT_NE(scanner.StartScan(), 0);
        EXPECT_FALSE(QFileInfo::exists(target));
        scanner.CloseScanner();
        EXPECT_FALSE(scanner.IsOpen());
        // Closed for good: the device opens again.
        configure(true);
        // The same object is used again, with plain settings, so a failure must leave no state
        // behind that spoils the next scan.
        ASSERT_TRUE(scanner.OpenScanner());
        scanner.OutputFile = file();
        EXPECT_EQ(scanner.StartScan(), 0);
        scanner.CloseScanner();
    }
}

TEST_F(ScannerTest, ASecondScanOverwritesTheFirst) {
    configure(true, "test-picture \"Solid black\"\n");
    TImgScan scanner;
    ASSERT_TRUE(scanner.OpenScanner());
    scanner.OutputFile = file();
    ASSERT_EQ(scanner.StartScan(), 0);
    scanner.CloseScanner();
    configure(true, "test-picture \"Solid white\"\n");
    ASSERT_TRUE(scanner.OpenScanner());
    // OutputFile is not set again: it survives closing and reopening.
    ASSERT_EQ(scanner.StartScan(), 0);
    scanner.CloseScanner();
    const QImage page(file());
    // White here means that the black page of the first scan was replaced.
    EXPECT_GT(qGray(page.pixel(1, 1)), 215);
}

} // namespace
