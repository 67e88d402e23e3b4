// The drawing viewer of the floor-plan window (see DwgViewApi.h). It knows nothing of the host: it
// gets a file name and a panel, and fills the panel.

#include "DwgViewApi.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

// Larger files are refused before they are read.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;
// These limits bind setScale only; fitting to the window may go below them. At 0.02 a drawing 5000
// pixels wide shows as 100.
constexpr double kMinScale = 0.02;
constexpr double kMaxScale = 32.0;

// After a successful read one of image and svg is filled, and a non-null svg is what selects the
// vector branch in PlanView. The size is the drawing's extent at scale 1.
struct Drawing {
    QImage image;                      // a picture, or
    std::shared_ptr<QSvgRenderer> svg; // a vector drawing
    QSize size;
};

bool looksLikeDwg(const QByteArray& bytes) {
    // Every DWG file starts with its version: "AC1015", "AC1032", ...
    return bytes.size() >= 6 && bytes.startsWith("AC1") &&
           std::isdigit(static_cast<unsigned char>(bytes.at(3)));
}

// Only the first 4096 bytes are searched, which leaves room for an XML declaration and comments
// ahead of the tag.
bool looksLikeSvg(const QByteArray& bytes) {
    return bytes.left(4096).toLower().contains("<svg");
}

// Reads the drawing; false with the sentence to show in the panel when it cannot be shown.
bool readDrawing(const QString& path, Drawing& out, QString& message) {
    const QString name = QFileInfo(path).fileName();
    const QString shown = name.isEmpty() ? path : name;
    QFile f(path);
    if (path.isEmpty() || !f.exists()) {
        message = QStringLiteral("找不到图纸文件“%1”。").arg(shown);
        return false;
    }
    if (f.size() > kMaxFileSize) {
        message = QStringLiteral("图纸文件“%1”太大，无法显示。").arg(shown);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("无法读取图纸文件“%1”：%2").arg(shown, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    const QString broken =
        QStringLiteral("无法显示图纸文件“%1”：文件已损坏，或不是可识别的图片格式。").arg(shown);
    // Tested first so that a DWG gets its own explanation instead of the general message about a
    // damaged file.
    if (looksLikeDwg(bytes)) {
        message =
            QStringLiteral("图纸文件“%1”是 DWG 格式，本查看器只能显示图片（PNG、JPG、BMP、GIF）和 SVG 图纸。")
                .arg(shown);
        return false;
    }
    // Goes ahead of the image reader so that the drawing stays a vector and is rendered afresh at
    // each zoom.
    if (looksLikeSvg(bytes)) {
        auto svg = std::make_shared<QSvgRenderer>(bytes);
        const QSize size = svg->defaultSize();
        // A drawing can parse and still have no extent, which would leave nothing to fit or
        // scroll.
        if (!svg->isValid() || size.isEmpty()) {
            message = broken;
            return false;
        }
        out.svg = std::move(svg);
        out.size = size;
        return true;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is taken from the bytes, so a PNG named .jpg still opens.
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in a photo. The size is therefore taken from the finished
    // image: one stored as 4000 x 3000 but marked as turned sideways comes out as 3000 x 4000.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        message = broken;
        return false;
    }
    out.image = image;
    out.size = image.size();
    return true;
}

// Shows one drawing: scaled to fit the window until the user zooms, centred when smaller than
// the window, moved with the scroll bars or by dragging.
class PlanView : public QAbstractScrollArea {
public:
    PlanView(Drawing drawing, QWidget* parent) : QAbstractScrollArea(parent), d_(std::move(drawing)) {
        setFrameShape(QFrame::NoFrame);
        viewport()->setCursor(Qt::OpenHandCursor);
        // The shortcuts set up in viewerWidget respond only while the focus is inside the box, so
        // the view must be able to take it.
        setFocusPolicy(Qt::StrongFocus);
    }

    void fit() {
        // Set before updateBars(), which works out the ranges from scale().
        fit_ = true;
        updateBars();
        viewport()->update();
    }

    void actualSize() { setScale(1.0); }

    // Starts from scale(), not scale_, so the first zoom out of fit mode continues from what is on
    // screen: fitted at 0.4, a factor of 1.25 gives 0.5.
    void zoomBy(double factor) { setScale(scale() * factor); }

    double scale() const {
        if (!fit_)
            return scale_;
        const QSize area = viewport()->size();
        // Avoids dividing by an empty drawing size, and a scale of zero while the viewport has no
        // area yet.
        if (d_.size.isEmpty() || area.isEmpty())
            return 1.0;
        // The tighter side decides: 2000 x 1000 in a window of 800 x 600 gives min(0.4, 0.6) =
        // 0.4. For 400 x 300 the result is 2, which a vector drawing keeps and a picture has cut
        // to 1.
        const double s = std::min(static_cast<double>(area.width()) / d_.size.width(),
                                  static_cast<double>(area.height()) / d_.size.height());
        // A picture is not blown up past its own size; a vector drawing may be.
        return d_.svg ? s : std::min(1.0, s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
        const QRectF target = drawingRect();
        // From scale 4 upwards smoothing is off, so the single pixels of a picture show with sharp
        // edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, scale() < 4.0);
        p.setRenderHint(QPainter::Antialiasing);
        if (d_.svg) {
            // An SVG need not paint a background; without the white sheet the grey of the window
            // would show through.
            p.fillRect(target, Qt::white);
            d_.svg->render(&p, target);
        } else {
            p.drawImage(target, d_.image);
        }
    }

    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        // In fit mode the scale follows the viewport, and in either mode the bar ranges depend on
        // it.
        updateBars();
    }

    // drawingRect() reads the bar positions on each paint, so a repaint is all that scrolling
    // needs.
    void scrollContentsBy(int, int) override { viewport()->update(); }

    void wheelEvent(QWheelEvent* event) override {
        if (event->modifiers() & Qt::ControlModifier) {
            // A usual wheel notch is 120, so 240 is two steps and zooms by 1.25 squared, 1.5625.
            // Turning the other way gives negative steps and shrinks.
            const int steps = event->angleDelta().y() / 120;
            if (steps != 0)
                zoomBy(std::pow(1.25, steps));
            event->accept();
            return;
        }
        QAbstractScrollArea::wheelEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            panFrom_ = event->position().toPoint();
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // A move event reports held buttons in buttons(); button() is empty for it.
        if (event->buttons() & Qt::LeftButton) {
            const QPoint now = event->position().toPoint();
            const QPoint moved = now - panFrom_;
            panFrom_ = now;
            // Subtracted so that the drawing follows the pointer: dragging 10 pixels to the right
            // lowers the bar by 10. The bar itself keeps the value within its range.
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
        }
    }

    void mouseReleaseEvent(QMouseEvent*) override { viewport()->setCursor(Qt::OpenHandCursor); }

    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (fit_)
            actualSize();
        else
            fit();
    }

private:
    QSizeF shownSize() const { return QSizeF(d_.size) * scale(); }

    QRectF drawingRect() const {
        const QSizeF size = shownSize();
        const QSize area = viewport()->size();
        // Each axis is treated on its own. A drawing 400 wide in a viewport of 800 starts at 200;
        // one 1600 wide with the bar at 300 starts at -300.
        const double x = size.width() <= area.width() ? (area.width() - size.width()) / 2.0
                                                      : -static_cast<double>(horizontalScrollBar()->value());
        const double y = size.height() <= area.height() ? (area.height() - size.height()) / 2.0
                                                        : -static_cast<double>(verticalScrollBar()->value());
        return QRectF(QPointF(x, y), size);
    }

    void setScale(double s) {
        const QSize area = viewport()->size();
        // Measured before scale_ and fit_ change, because the centre has to be expressed as a
        // fraction of the old size.
        const QSizeF before = shownSize();
        // Keep the middle of the window on the same spot of the drawing.
        const double cx =
            before.width() > 0 ? (horizontalScrollBar()->value() + area.width() / 2.0) / before.width() : 0.5;
        const double cy = before.height() > 0
                              ? (verticalScrollBar()->value() + area.height() / 2.0) / before.height()
                              : 0.5;
        scale_ = std::clamp(s, kMinScale, kMaxScale);
        fit_ = false;
        // The ranges must grow before the bars are moved, or setValue would cut the new position
        // to the old maximum. With a viewport of 400, a width of 1000 and the bar at 300, the
        // centre is (300 + 200) / 1000 = 0.5; at double scale the bar goes to 0.5 * 2000 - 200 =
        // 800, beyond the old maximum of 600.
        updateBars();
        const QSizeF after = shownSize();
        horizontalScrollBar()->setValue(static_cast<int>(cx * after.width() - area.width() / 2.0));
        verticalScrollBar()->setValue(static_cast<int>(cy * after.height() - area.height() / 2.0));
        viewport()->update();
    }

    void updateBars() {
        const QSizeF size = shownSize();
        const QSize area = viewport()->size();
        // Rounded up so that a last partial pixel can be reached: 1000.4 in a viewport of 800
        // gives a range of 0 to 201. A drawing that fits gives 0.
        horizontalScrollBar()->setRange(
            0, std::max(0, static_cast<int>(std::ceil(size.width())) - area.width()));
        verticalScrollBar()->setRange(
            0, std::max(0, static_cast<int>(std::ceil(size.height())) - area.height()));
        horizontalScrollBar()->setPageStep(area.width());
        verticalScrollBar()->setPageStep(area.height());
        horizontalScrollBar()->setSingleStep(20);
        verticalScrollBar()->setSingleStep(20);
    }

    Drawing d_;
    bool fit_ = true;
    // Counts only while fit_ is false; otherwise scale() is computed from the viewport.
    double scale_ = 1.0;
    QPoint panFrom_;
};

QWidget* messageWidget(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Toolbar, view and actions all hang below the returned box, so deleting the box removes the whole
// viewer.
QWidget* viewerWidget(Drawing drawing, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(box);
    bar->setIconSize(QSize(16, 16));
    auto* view = new PlanView(std::move(drawing), box);
    auto add = [&](const QString& text, const QKeySequence& key, auto what) {
        QAction* a = bar->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(a, &QAction::triggered, view, what);
        // The shortcut context covers the widgets an action was added to and their children. On
        // the toolbar alone it would miss the view beside it; adding it to the box takes in both.
        box->addAction(a);
    };
    add(QStringLiteral("适应窗口"), QKeySequence(Qt::CTRL | Qt::Key_0), [view] { view->fit(); });
    add(QStringLiteral("原始大小"), QKeySequence(Qt::CTRL | Qt::Key_1), [view] { view->actualSize(); });
    add(QStringLiteral("放大"), QKeySequence::ZoomIn, [view] { view->zoomBy(1.25); });
    // 0.8 is the inverse of 1.25, so one step in and one step out cancel each other.
    add(QStringLiteral("缩小"), QKeySequence::ZoomOut, [view] { view->zoomBy(0.8); });
    layout->addWidget(bar);
    layout->addWidget(view, 1);
    return box;
}

} // namespace

// Returns 1 when the drawing is shown and 0 otherwise. After 0 the panel may still hold a label
// with the reason.
extern "C" int SHOWLOADDWGFILE(const char* file, QWidget* hostPanel) {
    if (!hostPanel)
        return 0;
    // No exception may cross the C interface into the caller.
    try {
        // What an earlier call showed goes first.
        const QList<QWidget*> old = hostPanel->findChildren<QWidget*>(QLatin1String(kDwgViewerObjectName),
                                                                      Qt::FindDirectChildrenOnly);
        // Deleted at once, not later, so the old viewer has left the layout before the new one is
        // added. Only direct children with the viewer's object name are touched.
        for (QWidget* w : old)
            delete w;
        QLayout* layout = hostPanel->layout();
        if (!layout) {
            layout = new QVBoxLayout(hostPanel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        // The name is expected in UTF-8. A null pointer becomes an empty path, which readDrawing
        // answers with its "not found" message.
        const QString path = QString::fromUtf8(file ? file : "");
        Drawing drawing;
        QString message;
        const bool shown = readDrawing(path, drawing, message);
        QWidget* content =
            shown ? viewerWidget(std::move(drawing), hostPanel) : messageWidget(message, hostPanel);
        // The next call finds and removes this widget by that name, so message labels need it too.
        content->setObjectName(QLatin1String(kDwgViewerObjectName));
        layout->addWidget(content);
        // A child added to a panel that is already visible stays hidden until it is shown.
        content->show();
        return shown ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
