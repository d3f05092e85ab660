#pragma once

#include <QString>
#include <QStringList>

// What a produced PDF really says, read with the poppler tools.
namespace pdftools {

// The text of the file (or of pages first..last), layout kept; empty when the tool failed.
QString text(const QString& pdf, int first = 0, int last = 0);
// The page count, -1 when the tool failed.
int pages(const QString& pdf);
// The number of pictures drawn in the file, -1 when the tool failed.
int images(const QString& pdf);

} // namespace pdftools
