/*
 * Builds the page-image window, describes its material grid through an exposer, and forwards the
 * form's show event to a callback. A caller that needs the event must set OnShow before the form
 * is shown.
 */
#include "Form_Scan.h"

#include "controls/TInstantExposer.h"

Tfrmscan* frmscan = nullptr;

Tfrmscan::Tfrmscan(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::Tfrmscan), exBwcl_(new TInstantExposer(this)) {
    ui_->setupUi(this);
    // This list and the captions share one order, since the column setup below takes both by the
    // same index; an entry inserted in the middle shifts every later column.
    const QStringList properties{QStringLiteral("BWCLMC"), QStringLiteral("JS"), QStringLiteral("YS"),
                                 QStringLiteral("ScanProgress"), QStringLiteral("ScanState")};
    const QStringList captions{QStringLiteral("材料名称"), QStringLiteral("份数"), QStringLiteral("页数"),
                               QStringLiteral("扫描进度"), QStringLiteral("状态")};
    exBwcl_->SetProperties(properties, captions);
    exBwcl_->Attach(ui_->gdBwcl);
    ui_->gdBwcl->SetColumns({{properties[0], captions[0], 160},
                             {properties[1], captions[1], 48},
                             {properties[2], captions[2], 48},
                             {properties[3], captions[3], 72},
                             {properties[4], captions[4], 56}});
}

Tfrmscan::~Tfrmscan() = default;

const Ui::Tfrmscan& Tfrmscan::ui() const {
    return *ui_;
}

void Tfrmscan::FormShow() {
    TfrmBasic::FormShow();
    // OnShow may be unset, and calling an empty std::function would throw.
    if (OnShow)
        OnShow();
}
