/*
 * Builds the Mirroring page as a grid of five port rows with three check boxes each, two page-wide
 * options and the send and save buttons. Refresh copies the settings decoded from the switch state
 * into the boxes, but only while RefreshCountdown is at least 1, and it takes one off each time.
 * Once the countdown reaches zero, the user's edits stay on screen. savesend_Click reads every box
 * back into one MirroringSettings, encodes it against the current state and queues the result as a
 * single request.
 */
#include "pages/frmMirroring.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "link/Requests.h"
#include "model/MirroringModel.h"

namespace sw {

frmMirroring::frmMirroring(SwitchState& st, Dialogs& dialogs, QWidget* parent)
    : Page(st, dialogs, parent) {
    setObjectName("frmMirroring");
    setWindowTitle("5183-ET Managed Switch");

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);

    // Column headings carry index 1 of their label arrays, the row labels index 0.
    const std::pair<const char*, const char*> columns[] = {{"Label44", "Mirror Port"},
                                                           {"Label46", "Tx Port To Be Mirrored"},
                                                           {"Label48", "Rx Port To Be Mirrored"}};
    for (int c = 0; c < 3; ++c) {
        auto* h = Named(new QLabel(columns[c].second, this), columns[c].first, 1);
        h->setAlignment(Qt::AlignCenter);
        grid->addWidget(h, 0, c + 1);
    }
    for (int p = 0; p < 5; ++p) {
        // The row label of port p is named Label<44+p> with index 0, so port 1's row label shares
        // the name Label44 with the "Mirror Port" heading and differs only in its index.
        grid->addWidget(Named(new QLabel(QString("Port %1").arg(p + 1), this),
                              QString("Label%1").arg(44 + p), 0),
                        p + 1, 0);
        mirror[p] = Named(new QCheckBox(this), "mirror", p);
        rxmirror[p] = Named(new QCheckBox(this), "rxmirror", p);
        txmirror[p] = Named(new QCheckBox(this), "txmirror", p);
        grid->addWidget(mirror[p], p + 1, 1, Qt::AlignCenter);
        // The grid position, not the order of creation, sets the columns: tx is column 2 and rx is
        // column 3, though rxmirror is created first.
        grid->addWidget(txmirror[p], p + 1, 2, Qt::AlignCenter);
        grid->addWidget(rxmirror[p], p + 1, 3, Qt::AlignCenter);
    }
    grid->setColumnStretch(4, 1);
    page->addLayout(grid);

    matchsrcdstports =
        Named(new QCheckBox("Match Both Source and Destination Ports", this), "matchsrcdstports");
    incbadframes = Named(new QCheckBox("Including Bad Frames", this), "incbadframes");
    page->addWidget(matchsrcdstports);
    page->addWidget(incbadframes);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddSaveSendButtons(buttons, savesend, [this](int i) { savesend_Click(i); });
    page->addLayout(buttons);
    page->addStretch(1);
}

void frmMirroring::Refresh() {
    if (st_.RefreshCountdown < 1) return;  // keep the user's unsent edits
    --st_.RefreshCountdown;

    const model::MirroringSettings s = model::DecodeMirroring(st_);
    for (int p = 0; p < 5; ++p) {
        Tick(mirror[p], s.ports[p].target);
        Tick(txmirror[p], s.ports[p].tx);
        Tick(rxmirror[p], s.ports[p].rx);
    }
    Tick(incbadframes, s.badFrames);
    Tick(matchsrcdstports, s.matchBoth);
}

void frmMirroring::savesend_Click(int Index) {
    model::MirroringSettings s;
    s.badFrames = Ticked(incbadframes);
    s.matchBoth = Ticked(matchsrcdstports);
    for (int p = 0; p < 5; ++p)
        s.ports[p] = {Ticked(mirror[p]), Ticked(txmirror[p]), Ticked(rxmirror[p])};
    // Everything goes into one QueueRequest call after all the boxes are read, so there is never a
    // partial request.
    QueueRequest(st_, {model::EncodeMirroring(s, st_, static_cast<int16_t>(Index))});
}

}  // namespace sw
