#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QString>

// The page viewer of the scan window: shows one picture file at a zoom in percent, scrolls,
// rotates it in steps of a quarter turn and saves what it shows. Mouse events over the picture
// are passed on as signals, so the window can pan with them.
class TImgEdit : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TImgEdit(QWidget* parent = nullptr);

    // The file Display shows and Save writes.
    QString Image() const { return image_; }
    void SetImage(const QString& file) { image_ = file; }

    // Zoom in percent; a change takes effect at the next Refresh or Display.
    float Zoom() const { return zoom_; }
    void SetZoom(float percent);

    // True while a picture is displayed.
    bool ImageDisplayed() const { return !shown_.isNull(); }

    // 1 arrow, 23 grabbing hand; other values give the default pointer.
    int MousePointer() const { return pointer_; }
    void SetMousePointer(int pointer);

    int ScrollPositionX() const;
    void SetScrollPositionX(int x);
    int ScrollPositionY() const;
    void SetScrollPositionY(int y);

    // Loads Image and shows it; false (nothing shown) when the file is no readable picture.
    bool Display();
    void ClearDisplay();
    // 0: best fit, the whole picture in the view. Applied now when a picture is shown, else at the
    // next Display.
    void FitTo(int option);
    void Refresh();
    // A quarter turn counter-clockwise / clockwise of the shown picture.
    void RotateLeft();
    void RotateRight();
    // Writes the shown picture into Image; false when nothing is shown or it cannot be written.
    bool Save();
    // Writes the shown picture into `file`, which becomes Image.
    bool SaveAs(const QString& file);

    // The shown picture as it stands (rotations included), for whoever needs its pixels.
    const QImage& ShownPicture() const { return shown_; }

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize scaledSize() const;
    void applyFit();
    void updateScrollRanges();

    QString image_;
    QImage shown_;
    float zoom_ = 100.0f;
    int pointer_ = 0;
    bool fitPending_ = false;
};
