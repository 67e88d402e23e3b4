#pragma once

#include "devices/CameraSource.h"

#include <QColor>
#include <QSize>

// A camera for tests, installed behind TvqCamera's seam while it lives: present or absent, and
// every photograph a plain picture of the chosen size and colour, delivered at once.
class TestCamera {
public:
    explicit TestCamera(bool present = true, QColor colour = Qt::red, QSize size = QSize(64, 48));
    ~TestCamera();
    TestCamera(const TestCamera&) = delete;
    TestCamera& operator=(const TestCamera&) = delete;

    bool present;
    QColor colour;
    QSize size;
    // Sources started and stopped so far (a window that closes stops its camera).
    int started = 0;
    int stopped = 0;

private:
    CameraSource::Factory previous_;
};
