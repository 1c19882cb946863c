// The Mirroring page: which port receives the mirrored traffic, whose received and transmitted
// traffic is copied to it, whether only traffic matching both source and destination ports is
// mirrored, and whether bad frames are included.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <array>

#include "pages/Page.h"

namespace sw {

class frmMirroring : public Page {
    Q_OBJECT
public:
    frmMirroring(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);

    void Refresh() override;
    // 1 "Send to Switch", 2 "Save to Switch": registers 0 to 95 with this page's bits laid over.
    void savesend_Click(int Index);

    std::array<QCheckBox*, 5> mirror{};
    std::array<QCheckBox*, 5> rxmirror{};
    std::array<QCheckBox*, 5> txmirror{};
    QCheckBox* matchsrcdstports = nullptr;
    QCheckBox* incbadframes = nullptr;
    std::array<QPushButton*, 3> savesend{};  // [1] send, [2] save
};

}  // namespace sw
