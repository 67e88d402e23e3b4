#pragma once

#include "CameraSource.h"

#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class TfrmBasic;

// The camera control of the camera window: shows the camera's picture, takes a photograph and
// writes it as a JPEG into FileName; the camera window then closes with modal result 1.
class TvqCamera : public QWidget {
    Q_OBJECT
public:
    explicit TvqCamera(QWidget* parent = nullptr);
    ~TvqCamera() override;

    // Connects to the camera; raises EFail when no camera can be used.
    void DoConnect(QObject* sender);
    // Takes the fields below into use; call after DoConnect.
    void Init();
    // Takes a photograph (the photograph button).
    void DoTakePhoto();
    void Disconnect();
    bool Connected() const { return source_ != nullptr; }

    QString AppDir;
    // The JPEG a photograph is written to.
    QString FileName;
    // The scan window's action button: disabled while the camera window is up.
    QWidget* ActionButton = nullptr;
    // The control after the camera on the camera window: gets the focus once the camera runs.
    QWidget* NextControl = nullptr;
    // The camera window, closed with modal result 1 once the photograph is written.
    TfrmBasic* CameraForm = nullptr;

    // Why the last photograph failed (empty after a success).
    QString LastError() const { return lastError_; }

signals:
    void PhotoTaken(const QString& file);

private:
    void onCaptured(const QImage& picture);
    void onFailed(const QString& why);

    QLabel* view_;
    std::unique_ptr<CameraSource> source_;
    QString lastError_;
    bool actionWasEnabled_ = true;
};
