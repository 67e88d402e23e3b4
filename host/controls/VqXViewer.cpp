/*
 * Loads an image file once in OpenSrc and repaints from the kept copy, so resizing never reads the
 * file again; the picture and the message replace each other on screen.
 */
#include "VqXViewer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

VqXViewer::VqXViewer(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 90);
}

bool VqXViewer::OpenSrc(const QString& fileName) {
    fileName_ = fileName;
    image_ = QImage();
    message_.clear();
    if (!QFileInfo::exists(fileName)) {
        message_ = QStringLiteral("文件不存在：%1").arg(QFileInfo(fileName).fileName());
    } else {
        QImageReader reader(fileName);
        // Applies the orientation stored in the file, so a photo taken sideways appears upright.
        reader.setAutoTransform(true);
        image_ = reader.read();
        if (image_.isNull())
            message_ = QStringLiteral("无法显示文件：%1（%2）")
                           .arg(QFileInfo(fileName).fileName(), reader.errorString());
    }
    update();
    return !image_.isNull();
}

void VqXViewer::Clear() {
    fileName_.clear();
    image_ = QImage();
    message_.clear();
    update();
}

void VqXViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (image_.isNull()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }
    const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    // Centres the picture: an 800x600 image in a 400x400 widget is fitted to 400x300 and drawn at
    // (0, 50).
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
}
