#pragma once

#include <QString>

// Whether two names are equal without regard to case, exactly as
// QString::compare(..., Qt::CaseInsensitive) == 0 decides. Case folding keeps
// the length, and names are nearly always ASCII, which is compared here
// directly; only other characters go to Qt's full comparison. Lookups by name
// run for every field of every record in copy-ins and saves.
inline bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    if (x == y) // one shared string, as the names handed out by paramNames()
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t p = x[i].unicode(), q = y[i].unicode();
        if (p == q)
            continue;
        if (p >= 0x80 || q >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (p >= u'A' && p <= u'Z')
            p += 32;
        if (q >= u'A' && q <= u'Z')
            q += 32;
        if (p != q)
            return false;
    }
    return true;
}
