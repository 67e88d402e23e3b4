/*
 * Shows one picture in a scrollable view at a zoom in percent. Display decodes the file into
 * shown_, and painting, rotating and saving all work on that copy; the file changes only through
 * Save. Setting the zoom stores a number, and Refresh turns it into scroll ranges and a repaint. A
 * fit asked for before both a picture and a view size exist stays in fitPending_ until Display or
 * a resize can work it out.
 */
#include "TImgEdit.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTransform>
#include <algorithm>

TImgEdit::TImgEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    // Without tracking, Qt reports moves only while a button is held; MouseMove is also emitted
    // for plain hovering.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void TImgEdit::SetZoom(float percent) {
    // Zero, negative and NaN values are ignored and the old zoom stays, so the scale is always
    // positive.
    if (percent > 0)
        zoom_ = percent;
}

void TImgEdit::SetMousePointer(int pointer) {
    pointer_ = pointer;
    switch (pointer) {
    case 1:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    case 23:
        viewport()->setCursor(Qt::ClosedHandCursor);
        break;
    default:
        viewport()->unsetCursor();
        break;
    }
}

int TImgEdit::ScrollPositionX() const {
    return horizontalScrollBar()->value();
}

void TImgEdit::SetScrollPositionX(int x) {
    horizontalScrollBar()->setValue(x);
}

int TImgEdit::ScrollPositionY() const {
    return verticalScrollBar()->value();
}

void TImgEdit::SetScrollPositionY(int y) {
    verticalScrollBar()->setValue(y);
}

bool TImgEdit::Display() {
    QImageReader reader(image_);
    // Turns the pixels as the file's orientation metadata asks, so the fit works with the width
    // and height as seen.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        ClearDisplay();
        return false;
    }
    shown_ = std::move(picture);
    if (fitPending_)
        applyFit();
    Refresh();
    return true;
}

void TImgEdit::ClearDisplay() {
    shown_ = QImage();
    Refresh();
}

void TImgEdit::FitTo(int option) {
    if (option != 0)
        return;
    fitPending_ = true;
    if (ImageDisplayed()) {
        applyFit();
        Refresh();
    }
}

// The smaller of the two ratios wins, so both sides fit: a 1000 x 2000 picture in a 500 x 500 view
// gives 0.5 and 0.25, hence 25 percent. The floor of 0.01 keeps the zoom at 1 percent or more.
// Clearing fitPending_ makes the fit a single act: later resizes keep the zoom.
void TImgEdit::applyFit() {
    const QSize view = viewport()->size();
    // Without a size yet the fit waits for the first resize.
    if (shown_.isNull() || view.isEmpty())
        return;
    fitPending_ = false;
    const double fx = double(view.width()) / shown_.width();
    const double fy = double(view.height()) / shown_.height();
    zoom_ = float(std::max(0.01, std::min(fx, fy)) * 100.0);
}

void TImgEdit::Refresh() {
    updateScrollRanges();
    viewport()->update();
}

void TImgEdit::RotateLeft() {
    if (ImageDisplayed()) {
        // The zoom is not worked out again, although width and height change places.
        shown_ = shown_.transformed(QTransform().rotate(-90));
        Refresh();
    }
}

void TImgEdit::RotateRight() {
    if (ImageDisplayed()) {
        shown_ = shown_.transformed(QTransform().rotate(90));
        Refresh();
    }
}

bool TImgEdit::Save() {
    if (!ImageDisplayed() || image_.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
    // leaves the old picture in place.
    QSaveFile out(image_);
    // The format comes from the content of the existing file, not from its name; a file that does
    // not exist yet is written as JPG.
    const QByteArray format = QImageReader::imageFormat(image_);
    if (!out.open(QIODevice::WriteOnly) || !shown_.save(&out, format.isEmpty() ? "JPG" : format.constData()))
        return false;
    return out.commit();
}

bool TImgEdit::SaveAs(const QString& file) {
    const QString previous = image_;
    // Save reads its target from image_, so the new name goes in first and is taken back on
    // failure.
    image_ = file;
    if (Save())
        return true;
    image_ = previous;
    return false;
}

QSize TImgEdit::scaledSize() const {
    if (shown_.isNull())
        return {};
    const double f = zoom_ / 100.0;
    // Rounds to the nearest pixel: 1001 wide at 50 percent gives 501. The minimum of 1 keeps a
    // tiny zoom from producing an empty size.
    return QSize(std::max(1, int(shown_.width() * f + 0.5)), std::max(1, int(shown_.height() * f + 0.5)));
}

void TImgEdit::updateScrollRanges() {
    const QSize size = scaledSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    // The range is the part that overhangs: 1200 pixels in a view of 800 scroll from 0 to 400, and
    // a picture that fits gets 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - view.height()));
}

void TImgEdit::paintEvent(QPaintEvent*) {
    if (shown_.isNull())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = scaledSize();
    const QSize view = viewport()->size();
    // A picture smaller than the view sits in its middle.
    const int left = size.width() < view.width() ? (view.width() - size.width()) / 2 : -ScrollPositionX();
    // A height of 300 in a view of 500 starts at 100; a taller picture scrolled to 120 starts at
    // -120.
    const int top = size.height() < view.height() ? (view.height() - size.height()) / 2 : -ScrollPositionY();
    painter.drawImage(QRect(QPoint(left, top), size), shown_);
}

void TImgEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The fit comes before the scroll ranges, which are computed from the zoom it sets.
    if (fitPending_)
        applyFit();
    updateScrollRanges();
}

void TImgEdit::mousePressEvent(QMouseEvent* event) {
    // Positions are passed on in viewport pixels, without scroll offset or zoom taken out.
    const QPoint p = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TImgEdit::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseMove(event->modifiers(), p.x(), p.y());
}

void TImgEdit::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}
