#pragma once

#include "TestHost.h"
#include "forms/RecordBinding.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// What the contract-form tests read and type, by control name, on any edition's form.
namespace ContractFormTesting {

inline QString text(const QWidget& form, const char* name) {
    return RecordBinding::controlText(RecordBinding::findControl(&form, name));
}

inline void setText(QWidget& form, const char* name, const QString& value) {
    RecordBinding::setControlText(RecordBinding::findControl(&form, name), value);
}

inline bool enabled(const QWidget& form, const char* name) {
    return RecordBinding::findControl(&form, name)->isEnabled();
}

// The placeholder picture a form shows without a floor plan.
inline void writePlaceholderPicture(TestHost& host) {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(host.path("sys\\nopic.jpg"), "JPG"));
}

} // namespace ContractFormTesting
