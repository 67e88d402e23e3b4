/*
 * Scans a page over SANE and writes it as a JPEG. OpenScanner starts the library and opens the
 * first device; StartScan then has scanPage read frame after frame, merge them into one image and
 * save it. The scan is cancelled afterwards but the handle stays open, so further pages can follow
 * until CloseScanner. A failed StartScan leaves its reason in lastError_.
 */
#include "TImgScan.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QThread>
#include <sane/sane.h>

namespace {

SANE_Handle asHandle(void* h) {
    return static_cast<SANE_Handle>(h);
}

// One frame's bytes into the image; three-pass scanners deliver red, green and blue in turn.
void placeFrame(QImage& image, const SANE_Parameters& p, const QByteArray& data, int lines) {
    // The caller guarantees that data holds at least lines * bytes_per_line bytes and that the
    // image has that many rows; nothing is checked here.
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const int bpl = p.bytes_per_line;
    for (int y = 0; y < lines; ++y) {
        // Rows are stepped by the reported byte length, which may include padding after the last
        // pixel.
        const uchar* row = bytes + qsizetype(y) * bpl;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < p.pixels_per_line; ++x) {
            int r = 0, g = 0, b = 0;
            // Gives sample number index of the row as 8 bits. At 16 bits, sample 3 fills bytes 6
            // and 7, and byte 7 is returned.
            auto sample = [&](int index) -> int {
                if (p.depth == 16)
                    return row[index * 2 + 1]; // high byte, little-endian samples
                return row[index];
            };
            switch (p.format) {
            case SANE_FRAME_GRAY:
                if (p.depth == 1) {
                    // Eight pixels share a byte, the leftmost in the highest bit, and a set bit is
                    // black: pixel 10 is in byte 1, shifted right by 5.
                    const bool black = (row[x / 8] >> (7 - x % 8)) & 1;
                    r = g = b = black ? 0 : 255;
                } else {
                    r = g = b = sample(x);
                }
                out[x] = qRgb(r, g, b);
                break;
            case SANE_FRAME_RGB:
                // The three colours of a pixel lie side by side: pixel 2 uses samples 6, 7 and 8.
                out[x] = qRgb(sample(x * 3), sample(x * 3 + 1), sample(x * 3 + 2));
                break;
            case SANE_FRAME_RED:
                // Each colour pass replaces its own channel and keeps the other two, so the passes
                // may come in any order.
                out[x] = qRgb(sample(x), qGreen(out[x]), qBlue(out[x]));
                break;
            case SANE_FRAME_GREEN:
                out[x] = qRgb(qRed(out[x]), sample(x), qBlue(out[x]));
                break;
            case SANE_FRAME_BLUE:
                out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sample(x));
                break;
            }
        }
    }
}

} // namespace

TImgScan::TImgScan() = default;

TImgScan::~TImgScan() {
    CloseScanner();
}

int TImgScan::ScannerAvailable() {
    // With a device open the library must not be touched: the sane_exit below would close that
    // handle as well.
    if (handle_)
        return 1;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return 0;
    const SANE_Device** devices = nullptr;
    int count = 0;
    if (sane_get_devices(&devices, SANE_FALSE) == SANE_STATUS_GOOD && devices) {
        // The device list ends with a null pointer.
        while (devices[count])
            ++count;
    }
    sane_exit();
    return count;
}

bool TImgScan::OpenScanner() {
    if (handle_)
        return true;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return false;
    // Set before anything else can fail, so that CloseScanner balances the sane_init even when no
    // device was opened.
    initialised_ = true;
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices || !devices[0]) {
        CloseScanner();
        return false;
    }
    SANE_Handle h = nullptr;
    if (sane_open(devices[0]->name, &h) != SANE_STATUS_GOOD || !h) {
        CloseScanner();
        return false;
    }
    handle_ = h;
    return true;
}

void TImgScan::CloseScanner() {
    // The order is cancel, close, exit, since a handle is not valid after sane_exit. Clearing
    // handle_ and initialised_ turns a repeated call into a no-op.
    if (handle_) {
        sane_cancel(asHandle(handle_));
        sane_close(asHandle(handle_));
        handle_ = nullptr;
    }
    if (initialised_) {
        sane_exit();
        initialised_ = false;
    }
}

int TImgScan::StartScan() {
    lastError_.clear();
    if (!handle_) {
        lastError_ = QStringLiteral("no scanner open");
        return 1;
    }
    const bool ok = scanPage();
    if (!ok) {
        // Broken off mid-page: some backends cancel their reader thread asynchronously, and one
        // caught inside malloc never ends, so the cancel below would wait for ever. Give a reader
        // that has just started the moment it needs to finish or block on its pipe.
        QThread::msleep(200);
    }
    // SANE wants the cancel after a complete page too; it returns the device to idle, ready for
    // the next sane_start.
    sane_cancel(asHandle(handle_));
    return ok ? 0 : 1;
}

bool TImgScan::scanPage() {
    SANE_Handle h = asHandle(handle_);
    QImage image;
    // One round per frame: a grey or RGB page normally ends after the first, a three-pass page
    // after the third.
    for (;;) {
        SANE_Status status = sane_start(h);
        if (status != SANE_STATUS_GOOD) {
            lastError_ = QString::fromUtf8(sane_strstatus(status));
            return false;
        }
        SANE_Parameters p{};
        // Besides refusing other depths, this keeps bytes_per_line above zero for the division
        // below.
        if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD || p.pixels_per_line <= 0 ||
            p.bytes_per_line <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
            lastError_ = QStringLiteral("unsupported scan parameters");
            return false;
        }
        QByteArray data;
        // The announced length only sizes the buffer; the real one follows from the bytes
        // received.
        if (p.lines > 0)
            data.reserve(qsizetype(p.lines) * p.bytes_per_line);
        SANE_Byte buffer[32768];
        for (;;) {
            SANE_Int got = 0;
            status = sane_read(h, buffer, sizeof buffer, &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD) {
                lastError_ = QString::fromUtf8(sane_strstatus(status));
                return false;
            }
            // A read may return fewer bytes than asked and stop in the middle of a row, so rows
            // are cut only once the frame is complete.
            data.append(reinterpret_cast<const char*>(buffer), got);
        }
        // Hand scanners do not know their length in advance.
        const int lines = int(data.size() / p.bytes_per_line);
        // The division drops an unfinished last row: 10050 bytes at 100 per row make 100 rows.
        if (lines <= 0) {
            lastError_ = QStringLiteral("empty page");
            return false;
        }
        // The first frame fixes the size of the page. Later ones must match its width, while their
        // height may differ.
        if (image.isNull())
            image = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
        if (image.isNull() || image.width() != p.pixels_per_line) {
            lastError_ = QStringLiteral("frames of different sizes");
            return false;
        }
        // Surplus rows of a later frame are cut off: with 1000 rows in the image, a frame of 1002
        // places 1000.
        placeFrame(image, p, data, std::min(lines, image.height()));
        if (p.last_frame)
            break;
    }
    // An earlier file under this name stays untouched until commit succeeds.
    QSaveFile out(OutputFile);
    if (OutputFile.isEmpty() || !out.open(QIODevice::WriteOnly) || !image.save(&out, "JPG", 90) ||
        !out.commit()) {
        lastError_ = QStringLiteral("cannot write %1").arg(OutputFile);
        return false;
    }
    return true;
}
