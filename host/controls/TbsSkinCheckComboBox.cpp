/*
 * Presents a list of strings with a parallel list of tick flags as a combo box drawn by the style,
 * with a list widget as its popup. The flags are the only state: the text is computed from them on
 * every call, and the popup rows are rebuilt from them at each opening. A tick in the popup
 * travels back through itemChanged into the flags, then to a repaint and the signals. Items and
 * flags must keep equal length, because they are read by the same index.
 */
#include "TbsSkinCheckComboBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TbsSkinCheckComboBox::TbsSkinCheckComboBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void TbsSkinCheckComboBox::SetItems(const QStringList& items) {
    const QString before = Text();
    items_ = items;
    checked_ = QVector<bool>(items.size(), false);
    update();
    if (Text() != before)
        emit TextChanged(Text());
}

// The new item starts unticked, so the text cannot change and no TextChanged is needed.
void TbsSkinCheckComboBox::AddItem(const QString& item) {
    items_.append(item);
    checked_.append(false);
    update();
}

bool TbsSkinCheckComboBox::Checked(int index) const {
    return index >= 0 && index < checked_.size() && checked_.at(index);
}

// Neither repaints nor signals; the caller has to do both. An index outside the list is ignored.
void TbsSkinCheckComboBox::setCheckedSilently(int index, bool checked) {
    if (index >= 0 && index < checked_.size())
        checked_[index] = checked;
}

void TbsSkinCheckComboBox::SetChecked(int index, bool checked) {
    if (index < 0 || index >= checked_.size() || checked_.at(index) == checked)
        return;
    checked_[index] = checked;
    update();
    emit TextChanged(Text());
}

// An unknown text gives index -1, which Checked answers with false. Among items of equal text the
// first one decides.
bool TbsSkinCheckComboBox::IsChecked(const QString& item) const {
    return Checked(static_cast<int>(items_.indexOf(item)));
}

void TbsSkinCheckComboBox::CheckAll(bool checked) {
    const QString before = Text();
    checked_.fill(checked);
    update();
    if (Text() != before)
        emit TextChanged(Text());
}

// Items "1", "2", "3" with flags true, false, true give "1,3".
QString TbsSkinCheckComboBox::Text() const {
    QStringList ticked;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (checked_.at(i))
            ticked.append(items_.at(i));
    }
    return ticked.join(Delimiter());
}

// The order of the names does not matter, since the flags are set item by item: " 3; 1" on the
// items "1", "2", "3" yields true, false, true and reads back as "1,3". TextChanged follows only
// if the resulting text differs from the earlier one.
void TbsSkinCheckComboBox::SetText(const QString& text) {
    const QString before = Text();
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList names = text.split(separators, Qt::SkipEmptyParts);
    for (QString& n : names)
        n = n.trimmed();
    for (qsizetype i = 0; i < items_.size(); ++i)
        checked_[i] = names.contains(items_.at(i).trimmed());
    update();
    if (Text() != before)
        emit TextChanged(Text());
}

QSize TbsSkinCheckComboBox::sizeHint() const {
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    const QFontMetrics fm = fontMetrics();
    // The sample text sets a lower limit, so an empty list still gets a usable width.
    int width = fm.horizontalAdvance(QStringLiteral("1,2,3,4"));
    for (const QString& item : items_)
        width = qMax(width, fm.horizontalAdvance(item) + 24);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(width, fm.height()), this);
}

QSize TbsSkinCheckComboBox::minimumSizeHint() const {
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    return style()->sizeFromContents(
        QStyle::CT_ComboBox, &opt,
        QSize(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3, fontMetrics().height()), this);
}

void TbsSkinCheckComboBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = false;
    opt.frame = true;
    // The shortening affects the painting only; Text() still returns the full list.
    opt.currentText = fontMetrics().elidedText(Text(), Qt::ElideRight, width() - 30);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void TbsSkinCheckComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        showPopup();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TbsSkinCheckComboBox::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space) {
        showPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TbsSkinCheckComboBox::showPopup() {
    if (!isEnabled())
        return;
    if (!popup_) {
        popup_ = new QListWidget(this);
        popup_->setWindowFlags(Qt::Popup);
        popup_->setObjectName(QStringLiteral("checkListPopup"));
        connect(popup_, &QListWidget::itemChanged, this, &TbsSkinCheckComboBox::onPopupItemChanged);
        // A click anywhere on a row toggles it, not only on its box (eventFilter).
        popup_->viewport()->installEventFilter(this);
    }
    // Must stand before the rows are built. Setting the flags of a new row reports itemChanged
    // while the row is still unticked, and onPopupItemChanged would then clear the stored tick
    // before it is copied into the row.
    const QSignalBlocker block(popup_);
    popup_->clear();
    for (qsizetype i = 0; i < items_.size(); ++i) {
        auto* item = new QListWidgetItem(items_.at(i), popup_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked_.at(i) ? Qt::Checked : Qt::Unchecked);
    }
    // Between 1 and 12 rows are shown: an empty list still opens one row high, and 20 items open
    // at 12 rows and scroll.
    const int rows = qBound(1, static_cast<int>(items_.size()), 12);
    const int rowHeight =
        popup_->sizeHintForRow(0) > 0 ? popup_->sizeHintForRow(0) : fontMetrics().height() + 4;
    popup_->resize(qMax(width(), popup_->sizeHintForColumn(0) + 30),
                   rows * rowHeight + 2 * popup_->frameWidth());
    // The popup opens below the control unless its lower edge would pass the usable screen area;
    // then it goes above. With the control's top at 1000, height 24, a popup of 200 and a usable
    // bottom of 1079, 1224 is too low, so it opens at 800.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        if (at.y() + popup_->height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
    }
    popup_->move(at);
    popup_->show();
    popup_->setFocus();
}

void TbsSkinCheckComboBox::onPopupItemChanged(QListWidgetItem* item) {
    const int index = popup_->row(item);
    const bool ticked = item->checkState() == Qt::Checked;
    // itemChanged reports other changes of a row too, so only a real difference from the stored
    // flag goes on.
    if (Checked(index) == ticked)
        return;
    setCheckedSilently(index, ticked);
    update();
    // The flag is already stored and TextChanged goes out before Click, so handlers of either
    // signal read the new text.
    emit TextChanged(Text());
    emit Click();
}

bool TbsSkinCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (popup_ && watched == popup_->viewport() &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            if (QListWidgetItem* item = popup_->itemAt(mouse->position().toPoint()))
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        // Consuming the event keeps the list from handling the same click itself, which would
        // toggle a box twice and undo the change. A double click is swallowed without a toggle of
        // its own; the two releases around it each toggle once.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
