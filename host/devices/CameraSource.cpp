/*
 * Delivers camera pictures through Qt Multimedia behind a replaceable factory. Create asks the
 * installed factory first and falls back to the system source when none is set. That source builds
 * camera, still capture and video sink at each Start, joins them in one session and turns their Qt
 * signals into Preview, Captured and Failed. Stop takes them apart again, so Capture works only
 * between the two.
 */
#include "CameraSource.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// A function-local static is built on first use, so Install works even during the static
// initialisation of another file.
CameraSource::Factory& installed() {
    static CameraSource::Factory factory;
    return factory;
}

class SystemCameraSource : public CameraSource {
public:
    bool Start(QString* why) override {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            if (why)
                *why = QStringLiteral("no camera found");
            return false;
        }
        camera_ = std::make_unique<QCamera>(device);
        capture_ = std::make_unique<QImageCapture>();
        sink_ = std::make_unique<QVideoSink>();
        session_.setCamera(camera_.get());
        session_.setImageCapture(capture_.get());
        session_.setVideoSink(sink_.get());
        connect(sink_.get(), &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame& frame) { emit Preview(frame.toImage()); });
        connect(capture_.get(), &QImageCapture::imageCaptured, this,
                [this](int, const QImage& picture) { emit Captured(picture); });
        connect(capture_.get(), &QImageCapture::errorOccurred, this,
                [this](int, QImageCapture::Error, const QString& text) { emit Failed(text); });
        camera_->start();
        // Only an error already reported by now is caught here. Its text is copied before Stop,
        // which destroys the camera.
        if (camera_->error() != QCamera::NoError) {
            if (why)
                *why = camera_->errorString();
            Stop();
            return false;
        }
        return true;
    }

    void Stop() override {
        if (camera_)
            camera_->stop();
        // The session holds plain pointers to these objects, so it lets go of them before they are
        // deleted.
        session_.setCamera(nullptr);
        session_.setImageCapture(nullptr);
        session_.setVideoSink(nullptr);
        capture_.reset();
        sink_.reset();
        camera_.reset();
    }

    void Capture() override {
        // This failure is emitted before Capture returns, unlike an answer from the camera, which
        // may come later.
        if (!capture_ || !capture_->isReadyForCapture()) {
            emit Failed(QStringLiteral("the camera is not ready"));
            return;
        }
        capture_->capture();
    }

    ~SystemCameraSource() override { Stop(); }

private:
    QMediaCaptureSession session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QImageCapture> capture_;
    std::unique_ptr<QVideoSink> sink_;
};

} // namespace

CameraSource::~CameraSource() = default;

CameraSource::Factory CameraSource::Install(Factory factory) {
    // The next line overwrites the moved-from factory, so its unspecified state is never called.
    Factory previous = std::move(installed());
    installed() = std::move(factory);
    return previous;
}

std::unique_ptr<CameraSource> CameraSource::Create() {
    if (installed())
        return installed()();
    return CreateSystemCameraSource();
}

std::unique_ptr<CameraSource> CreateSystemCameraSource() {
    return std::make_unique<SystemCameraSource>();
}
