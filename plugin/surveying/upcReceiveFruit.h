#pragma once

#include "forms/TpcSystem.h"

#include <QString>

// The developer's check of a delivered surveying project (测绘成果查验): the results are accepted
// or sent back, or the whole delivery is returned ("退件"); the verdict and its audit row are
// written in one batch.
class TpcReceiveFruit : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcReceiveFruit(QObject* parent = nullptr);
    ~TpcReceiveFruit() override;

    // --- fields (the creator fills them before the entry call)
    QString ChglSN; // fcch_chglsn of the project
    QString Mode;   // "退件" for a return of the whole delivery; any other value: the verdict is chosen

    // The check window; true when a verdict was stored.
    bool ShowCHGLFruit();
    // Nothing is bound to it.
    void DoCommit();

    void doCHeckCommit();
    void doCheckCancel();

    // What UM_LOG.LOGS holds, in bytes of code page 936.
    static constexpr int kLogBytes = 1000;

private:
    QString projectKey_; // the key of the project shown; empty when the key found none of the enterprise's
};
