/*
 * Shows the live camera picture and writes a photograph to FileName. DoConnect starts a source and
 * scales its preview frames into the label; DoTakePhoto asks for one picture, and onCaptured saves
 * it, announces it and closes the camera window. Init has to follow DoConnect, which begins with
 * Disconnect and so would enable the action button again.
 */
#include "TvqCamera.h"

#include "forms/Failure.h"
#include "forms/TfrmBasic.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>
#include <QVBoxLayout>

TvqCamera::TvqCamera(QWidget* parent) : QWidget(parent), view_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_->setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the label's own, which would follow the pixmap and keep the
    // window from shrinking.
    view_->setMinimumSize(1, 1);
    layout->addWidget(view_);
}

TvqCamera::~TvqCamera() {
    Disconnect();
}

void TvqCamera::DoConnect(QObject*) {
    Disconnect();
    auto source = CameraSource::Create();
    QString why;
    // source_ is set only after a successful start, so after the exception the control counts as
    // not connected.
    if (!source || !source->Start(&why))
        throw EFail(why.isEmpty() ? QStringLiteral("no camera can be used") : why);
    connect(source.get(), &CameraSource::Preview, this, [this](const QImage& frame) {
        view_->setPixmap(QPixmap::fromImage(frame.scaled(view_->size(), Qt::KeepAspectRatio)));
    });
    connect(source.get(), &CameraSource::Captured, this, &TvqCamera::onCaptured);
    connect(source.get(), &CameraSource::Failed, this, &TvqCamera::onFailed);
    source_ = std::move(source);
}

void TvqCamera::Init() {
    if (ActionButton) {
        actionWasEnabled_ = ActionButton->isEnabled();
        ActionButton->setEnabled(false);
    }
    if (NextControl)
        NextControl->setFocus();
}

void TvqCamera::Disconnect() {
    if (ActionButton) {
        // The destructor comes through here too, so ActionButton must outlive this control or be
        // set to null first.
        ActionButton->setEnabled(actionWasEnabled_);
        actionWasEnabled_ = true;
    }
    if (source_) {
        // Cut off first, so that nothing emitted while stopping reaches this control.
        source_->disconnect(this);
        source_->Stop();
        source_.reset();
    }
}

void TvqCamera::DoTakePhoto() {
    // Cleared before Capture, because a source may report its failure before that call returns.
    lastError_.clear();
    if (!source_) {
        lastError_ = QStringLiteral("the camera is not connected");
        return;
    }
    source_->Capture();
}

void TvqCamera::onCaptured(const QImage& picture) {
    if (FileName.isEmpty()) {
        onFailed(QStringLiteral("no target file"));
        return;
    }
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QSaveFile out(FileName);
    if (picture.isNull() || !out.open(QIODevice::WriteOnly) || !picture.save(&out, "JPG", 90) ||
        !out.commit()) {
        onFailed(QStringLiteral("cannot write %1").arg(FileName));
        return;
    }
    // Sent after the commit, so receivers find the complete file.
    emit PhotoTaken(FileName);
    if (CameraForm)
        CameraForm->SetModalResult(TfrmBasic::mrOk);
}

void TvqCamera::onFailed(const QString& why) {
    // No modal result is set, so a failure does not close the camera window.
    lastError_ = why;
}
