#include "xmlconfig.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

XmlConfig::XmlConfig(QString fileName, QString rootName)
    : m_fileName(std::move(fileName)), m_rootName(std::move(rootName))
{
}

void XmlConfig::load()
{
    m_attributes.clear();
    m_modified = false;
    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(QStringLiteral("No se puede leer %1: %2").arg(m_fileName, file.errorString()));

    QXmlStreamReader xml(&file);
    bool rootSeen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !rootSeen) {
            rootSeen = true;
            // Any root name is accepted; its attributes are the settings.
            for (const QXmlStreamAttribute& a : xml.attributes())
                m_attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
        }
    }
    if (xml.hasError() || !rootSeen) {
        const QString reason = xml.hasError() ? xml.errorString() : QStringLiteral("el documento no tiene elemento raíz");
        m_attributes.clear();
        throw ConfigError(QStringLiteral("%1 (línea %2, columna %3): %4")
                              .arg(m_fileName)
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(reason));
    }
}

int XmlConfig::indexOf(const QString& key) const
{
    for (size_t i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i].first == key)
            return int(i);
    return -1;
}

bool XmlConfig::hasKey(const QString& key) const
{
    return indexOf(key) >= 0;
}

QString XmlConfig::getValue(const QString& key, const QString& defaultValue) const
{
    const int i = indexOf(key);
    return i < 0 ? defaultValue : m_attributes[size_t(i)].second;
}

int XmlConfig::getValue(const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = getValue(key, QString()).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void XmlConfig::setValue(const QString& key, const QString& value)
{
    const int i = indexOf(key);
    if (i < 0) {
        m_attributes.emplace_back(key, value);
        m_modified = true;
    } else if (m_attributes[size_t(i)].second != value) {
        m_attributes[size_t(i)].second = value;
        m_modified = true;
    }
}

void XmlConfig::setValue(const QString& key, int value)
{
    setValue(key, QString::number(value));
}

QByteArray XmlConfig::document() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(m_rootName);
    for (const auto& [key, value] : m_attributes)
        xml.writeAttribute(key, value);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

void XmlConfig::flush()
{
    if (!m_modified)
        return;
    // A read-only settings file is the user's choice: never replace it. The
    // mode is looked at too, since for root every file counts as writable.
    const QFileInfo existing(m_fileName);
    if (existing.exists() && (!existing.isWritable() || !(existing.permissions() & QFileDevice::WriteOwner)))
        throw ConfigError(QStringLiteral("No se puede escribir %1: el archivo es de solo lectura").arg(m_fileName));
    const QByteArray bytes = document();

    // QSaveFile writes beside the target and renames over it only on success.
    QSaveFile file(m_fileName);
    if (file.open(QIODevice::WriteOnly)) {
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw ConfigError(QStringLiteral("No se puede escribir %1: %2").arg(m_fileName, file.errorString()));
    } else if (existing.exists()) {
        // The folder refuses the temporary file, but the file itself may take
        // the new text: written in place, a failure midway would damage it,
        // yet the run's settings are not lost at every exit.
        QFile inPlace(m_fileName);
        if (!inPlace.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) || inPlace.write(bytes) != bytes.size()
            || !inPlace.flush())
            throw ConfigError(QStringLiteral("No se puede escribir %1: %2").arg(m_fileName, inPlace.errorString()));
    } else {
        throw ConfigError(QStringLiteral("No se puede escribir %1: %2").arg(m_fileName, file.errorString()));
    }
    m_modified = false;
}
