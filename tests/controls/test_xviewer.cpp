/*
 * Opens a good picture, a file that is no image and a missing file in one viewer, and checks the
 * result, the image state and the message after each.
 */
#include "controls/VqXViewer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(XViewer, ShowsAnImageAndTellsWhatItCannotShow) {
    QTemporaryDir dir;
    const QString picture = dir.filePath("plan.png");
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString broken = dir.filePath("broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();

    VqXViewer viewer;
    viewer.resize(200, 100);
    EXPECT_TRUE(viewer.OpenSrc(picture));
    EXPECT_TRUE(viewer.HasImage());
    EXPECT_TRUE(viewer.Message().isEmpty());
    viewer.grab(); // paints fitted without trouble

    EXPECT_FALSE(viewer.OpenSrc(broken));
    // The failed open also drops the picture shown before.
    EXPECT_FALSE(viewer.HasImage());
    EXPECT_TRUE(viewer.Message().startsWith("无法显示文件：broken.jpg")) << viewer.Message().toStdString();
    // Painting must work with no image loaded too.
    viewer.grab();

    EXPECT_FALSE(viewer.OpenSrc(dir.filePath("missing.jpg")));
    EXPECT_EQ("文件不存在：missing.jpg", viewer.Message());
}
