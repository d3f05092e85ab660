#include "imagelist.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

namespace {

// The SVG files of the motifs, in the order of Motif.
constexpr std::array<const char*, size_t(Motif::Colours) + 1> motifs = {
    "exit",          "ok",           "cancel",        "settings",        "database-add",    "database-remove",
    "database",      "database-query", "person-add",  "person-edit",     "person-delete",   "search",
    "document-delete", "document-edit", "document-new", "add",           "remove",          "colours",
};

QHash<int, QIcon>& iconCache()
{
    static QHash<int, QIcon> cache;
    static const bool cleared = [] {
        // Pixmaps must go before the application object does.
        qAddPostRoutine([] { iconCache().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return cache;
}

qreal screenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

} // namespace

// Outside any namespace, as the resource initialiser requires.
static void initResources()
{
    // The pictures live in a static library: nothing else would pull them in.
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(done);
}

ImageList::ImageList(int pixelSize) : m_size(pixelSize)
{
    initResources();
}

int ImageList::count() const
{
    return int(motifs.size());
}

QString ImageList::resourcePath(int index)
{
    if (index < 0 || index >= int(motifs.size()))
        return QString();
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(motifs[size_t(index)]));
}

QString ImageList::calendarResource()
{
    return QStringLiteral(":/icons/calendar.svg");
}

QPixmap ImageList::render(const QString& resource, int pixelSize, qreal devicePixelRatio)
{
    initResources();
    const int side = qRound(pixelSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return QPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon ImageList::icon(int index) const
{
    const QString path = resourcePath(index);
    if (path.isEmpty())
        return QIcon();
    // Rendered once per motif; each size drawn from the SVG rather than scaled from another.
    QHash<int, QIcon>& cache = iconCache();
    auto it = cache.find(index);
    if (it == cache.end()) {
        QIcon icon;
        for (int side : {16, 20, 24, 32, 48, 64})
            icon.addPixmap(render(path, side, 1.0));
        it = cache.insert(index, icon);
    }
    return *it;
}

QPixmap ImageList::pixmap(int index) const
{
    const QString path = resourcePath(index);
    return path.isEmpty() ? QPixmap() : render(path, m_size, screenRatio());
}
