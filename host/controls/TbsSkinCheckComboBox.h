#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

// A check list in a drop-down: items with check boxes, several of which may be ticked. Its text,
// which is what the forms store, is the ticked items in list order joined by ',' ("1,2"); setting
// the text ticks exactly the items it names (',' or ';' between them, spaces ignored).
class TbsSkinCheckComboBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText NOTIFY TextChanged USER true)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

public:
    explicit TbsSkinCheckComboBox(QWidget* parent = nullptr);

    static QChar Delimiter() { return QLatin1Char(','); }

    QStringList Items() const { return items_; }
    // Replaces the items; none is ticked.
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    int Count() const { return static_cast<int>(items_.size()); }

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    // Whether the item of that text is ticked.
    bool IsChecked(const QString& item) const;
    void CheckAll(bool checked);

    QString Text() const;
    // Names of items that are not in the list are ignored.
    void SetText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user ticked or cleared an item (the forms' click handlers).
    void Click();
    void TextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCheckedSilently(int index, bool checked);
    void showPopup();
    void onPopupItemChanged(QListWidgetItem* item);

    QStringList items_;
    QVector<bool> checked_;
    QListWidget* popup_ = nullptr;
};
