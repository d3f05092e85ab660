#pragma once

#include "memtable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// Memory tables shaped as the programs fill them for the templates.
namespace samples {

// The listing table of the article listings, with `rows` articles.
std::unique_ptr<MemTable> articles(int rows);
// The print record of one work order (one row) and its amount lines.
std::unique_ptr<MemTable> order(const QString& informeTecnico = QString());
std::unique_ptr<MemTable> orderLines(int rows);

// A small template whose room for rows is easy to count: 80 mm of body less
// 10 mm of page footer and 10 mm of headers leave 60 mm, twelve 5 mm rows a page.
// Its one data band repeats over the dataset "datos".
QByteArray countingTemplate();
// The dataset "datos": one whole-number field "n" holding 1 to `rows`.
std::unique_ptr<MemTable> numbered(int rows);

// The file names of the nine delivered templates.
QStringList deliveredTemplates();

// A text of `words` distinct words ("palabra1 palabra2 ..."), for texts that must never be cut.
QString longText(int words);

} // namespace samples
