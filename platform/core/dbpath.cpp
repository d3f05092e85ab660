/*
 * Joins folder and name, adding "/" unless the folder already ends in a separator.
 */
#include "dbpath.h"

QString joinDataPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    // E.g. "data" and "a.db" give "data/a.db".
    return folder + QLatin1Char('/') + name;
}
