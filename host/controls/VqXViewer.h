#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The drawing viewer of the contract forms: shows one image file fitted to the widget, keeping its
// proportions. A file it cannot show leaves a clear text in place of the picture.
class VqXViewer : public QWidget {
    Q_OBJECT
public:
    explicit VqXViewer(QWidget* parent = nullptr);

    // Shows the file; false (and the text of Message()) when it is missing or not an image.
    bool OpenSrc(const QString& fileName);
    void Clear();

    // The file last opened, whether an image is shown, and the text shown in its place.
    QString FileName() const { return fileName_; }
    bool HasImage() const { return !image_.isNull(); }
    QString Message() const { return message_; }

    QSize sizeHint() const override { return {400, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString fileName_;
    QImage image_;
    QString message_;
};
