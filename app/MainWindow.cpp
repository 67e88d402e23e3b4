#include "MainWindow.h"

#include "ui_MainWindow.h"

#include <QLabel>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui_(new Ui::MainWindow), enterprise_(new QLabel(this)) {
    ui_->setupUi(this);
    enterprise_->setObjectName(QStringLiteral("lblEnterprise"));
    statusBar()->addPermanentWidget(enterprise_);
    connect(ui_->actExit, &QAction::triggered, this, &QWidget::close);
}

MainWindow::~MainWindow() {
    delete ui_;
}

QMenu* MainWindow::menu(Area area) const {
    switch (area) {
    case Area::Register:
        return ui_->mnuRegister;
    case Area::Surveying:
        return ui_->mnuSurveying;
    case Area::Applications:
        return ui_->mnuApplications;
    case Area::Materials:
        return ui_->mnuMaterials;
    case Area::Contracts:
        return ui_->mnuContracts;
    case Area::Transfer:
        return ui_->mnuTransfer;
    }
    return nullptr;
}

void MainWindow::setEnterpriseName(const QString& name) {
    enterprise_->setText(name);
}

QString MainWindow::enterpriseName() const {
    return enterprise_->text();
}
