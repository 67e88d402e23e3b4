#pragma once

#include <QMainWindow>

class QLabel;
class QMenu;

namespace Ui {
class MainWindow;
}

// The host's shell: a menu per area of the system and the logged-in enterprise in the status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class Area { Register, Surveying, Applications, Materials, Contracts, Transfer };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QMenu* menu(Area area) const;
    void setEnterpriseName(const QString& name);
    QString enterpriseName() const;

private:
    Ui::MainWindow* ui_;
    QLabel* enterprise_;
};
