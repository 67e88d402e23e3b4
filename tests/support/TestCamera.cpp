/*
 * Replaces the camera factory while a TestCamera lives and puts the previous one back afterwards.
 * Sources hold a reference to their TestCamera, so they read its current settings at each call,
 * update its counters and must not outlive it.
 */
#include "TestCamera.h"

#include <QImage>

namespace {

class Source : public CameraSource {
public:
    explicit Source(TestCamera& camera) : camera_(camera) {}

    bool Start(QString* why) override {
        if (!camera_.present) {
            if (why)
                *why = QStringLiteral("no camera attached");
            return false;
        }
        ++camera_.started;
        running_ = true;
        return true;
    }
    // Counts only a running source, so repeated stops add nothing.
    void Stop() override {
        if (running_)
            ++camera_.stopped;
        running_ = false;
    }
    void Capture() override {
        QImage picture(camera_.size, QImage::Format_RGB32);
        picture.fill(camera_.colour);
        emit Captured(picture);
    }

private:
    TestCamera& camera_;
    bool running_ = false;
};

} // namespace

TestCamera::TestCamera(bool present, QColor colour, QSize size)
    : present(present), colour(colour), size(size) {
    previous_ = CameraSource::Install([this] { return std::make_unique<Source>(*this); });
}

TestCamera::~TestCamera() {
    CameraSource::Install(std::move(previous_));
}
