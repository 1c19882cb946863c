// Pieces of the pages' tables: centred headings and the row of port headings above a column of
// per-port boxes.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

namespace sw {

// A centred heading; `name`, when given, becomes its objectName.
QLabel* Heading(const QString& text, QWidget* parent, const QString& name = {});

// Five centred headings side by side, each `cellWidth` wide, so that they stand over a row of
// five boxes of that width (inset by the boxes' frame). `text(i)` is the heading of port i
// (0 to 4).
QWidget* PortHeadings(QWidget* parent, int cellWidth, const std::function<QString(int)>& text);

}  // namespace sw
