#pragma once

#include "forms/TfrmBasic.h"

#include <memory>

namespace Ui {
class Tfrmpersonnel;
}

// 人员信息: a personnel entry form the host creates and fills; it stores nothing.
class Tfrmpersonnel : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmpersonnel(QWidget* parent = nullptr);
    ~Tfrmpersonnel() override;

private:
    std::unique_ptr<Ui::Tfrmpersonnel> ui_;
};

extern Tfrmpersonnel* frmpersonnel;
