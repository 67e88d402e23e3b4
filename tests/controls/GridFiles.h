#pragma once

// Layout files of the grids in their code page, for the tests of the grid controls.

#include "controls/TSkinColorDBGrid.h"
#include "util/Gbk.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

inline void writeGbk(const QString& path, const QString& text) {
    QByteArray bytes;
    ASSERT_TRUE(Gbk::encode(text, bytes));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QString readGbk(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QString text;
    EXPECT_TRUE(Gbk::decode(f.readAll(), text));
    return text;
}

// Captions of the shown columns, in the order shown.
inline QStringList shown(const TSkinColorDBGrid& grid) {
    QStringList captions;
    for (const TGridColumn& c : grid.ShownColumns())
        captions << c.Caption;
    return captions;
}
