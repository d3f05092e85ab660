#pragma once

#include <QString>

// Joins the configured data folder and a file name the way both programs do:
// a "/" is put between them unless the folder already ends in "/" or "\".
// An empty folder gives "/" + name.
QString joinDataPath(const QString& folder, const QString& name);
