#pragma once

#include "memtable.h"

#include <QString>
#include <memory>

// Memory tables shaped as the programs fill them for the templates.
namespace samples {

// The listing table of the article listings, with `rows` articles.
std::unique_ptr<MemTable> articles(int rows);
// The print record of one work order (one row) and its amount lines.
std::unique_ptr<MemTable> order(const QString& informeTecnico = QString());
std::unique_ptr<MemTable> orderLines(int rows);

// A text of `words` distinct words ("palabra1 palabra2 ..."), for texts that must never be cut.
QString longText(int words);

} // namespace samples
