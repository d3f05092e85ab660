/*
 * Sets TZ to the zone file once, unless TZ is already set.
 */
#include "localtime.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

void fixLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    // Makes the C library take up the new TZ now.
    tzset();
}
