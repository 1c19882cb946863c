/*
 * Builds centred heading labels and, from them, a row of five fixed-width port headings for the
 * pages' tables.
 */
#include "pages/GridHelpers.h"

#include <QHBoxLayout>

namespace sw {

QLabel* Heading(const QString& text, QWidget* parent, const QString& name) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QWidget* PortHeadings(QWidget* parent, int cellWidth, const std::function<QString(int)>& text) {
    auto* ports = new QWidget(parent);
    auto* row = new QHBoxLayout(ports);
    // The 5-pixel side margins and zero spacing keep the five headings exactly cellWidth apart.
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        QLabel* h = Heading(text(i), ports);
        h->setFixedWidth(cellWidth);
        row->addWidget(h);
    }
    return ports;
}

}  // namespace sw
