#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Where TvqCamera takes its pictures from: a camera of Qt Multimedia in the application, a
// source of their own in tests. A source emits Preview while it runs and Captured or Failed once
// per Capture.
class CameraSource : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<CameraSource>()>;

    ~CameraSource() override;

    // Starts the camera; false, with the reason, when no camera can be used.
    virtual bool Start(QString* why) = 0;
    virtual void Stop() = 0;
    // Takes one picture; the answer comes as Captured or Failed, possibly later.
    virtual void Capture() = 0;

    // Makes the sources TvqCamera uses from now on; an empty factory restores the system's camera.
    // Returns the previous factory.
    static Factory Install(Factory factory);
    static std::unique_ptr<CameraSource> Create();

signals:
    void Preview(const QImage& frame);
    void Captured(const QImage& picture);
    void Failed(const QString& why);
};

// The default camera of the system through Qt Multimedia.
std::unique_ptr<CameraSource> CreateSystemCameraSource();
