#pragma once

#include "xmlconfig.h"

#include <QByteArray>
#include <optional>

// The attributes of the settings file "KVO.XML", each named once with the value
// read when it is absent. Every reader and writer of the file goes through them.
struct TextSetting {
    const char* name;
    const char* fallback;
};
struct NumberSetting {
    const char* name;
    int fallback;
};
// The Base64 text of a picture file's bytes, or "--" for no picture.
struct PictureSetting {
    const char* name;
};
// Read with the value the window has now as the fallback.
struct PlacementSetting {
    const char* name;
};

namespace Settings {
// Where the database is: its folder, its file name and the name kept for the engine's library.
inline constexpr TextSetting PATHBD{"PATHBD", ""};
inline constexpr TextSetting NAMEBD{"NAMEBD", ""};
inline constexpr TextSetting NAMELIB{"NAMELIB", ""};
// The floor of the next work-order number.
inline constexpr NumberSetting ULTIMAORDENTRABAJO{"ULTIMAORDENTRABAJO", 0};
// 1: check for a newer version when the main window opens.
inline constexpr NumberSetting CK_UPD{"CK_UPD", 1};
inline constexpr PictureSetting LOGO_IMPRESION{"LOGO_IMPRESION"};
inline constexpr PictureSetting IMG_FONDO{"IMG_FONDO"};
// The main window's bounds when it was closed, its bounds to restore from the
// maximized state, and its state (0 normal, 1 minimized, 2 maximized, 3 full screen).
inline constexpr PlacementSetting NormalLeft{"NormalLeft"};
inline constexpr PlacementSetting NormalTop{"NormalTop"};
inline constexpr PlacementSetting NormalWidth{"NormalWidth"};
inline constexpr PlacementSetting NormalHeight{"NormalHeight"};
inline constexpr PlacementSetting RestoredLeft{"RestoredLeft"};
inline constexpr PlacementSetting RestoredTop{"RestoredTop"};
inline constexpr PlacementSetting RestoredWidth{"RestoredWidth"};
inline constexpr PlacementSetting RestoredHeight{"RestoredHeight"};
inline constexpr PlacementSetting WindowState{"WindowState"};

// The text that means "no picture".
inline constexpr char SinImagen[] = "--";

inline QString read(const XmlConfig& config, const TextSetting& key)
{
    return config.getValue(QString::fromLatin1(key.name), QString::fromLatin1(key.fallback));
}
inline int read(const XmlConfig& config, const NumberSetting& key)
{
    return config.getValue(QString::fromLatin1(key.name), key.fallback);
}
inline QString read(const XmlConfig& config, const PictureSetting& key)
{
    return config.getValue(QString::fromLatin1(key.name), QString::fromLatin1(SinImagen));
}
inline int read(const XmlConfig& config, const PlacementSetting& key, int current)
{
    return config.getValue(QString::fromLatin1(key.name), current);
}

inline void write(XmlConfig& config, const TextSetting& key, const QString& value)
{
    config.setValue(QString::fromLatin1(key.name), value);
}
inline void write(XmlConfig& config, const NumberSetting& key, int value)
{
    config.setValue(QString::fromLatin1(key.name), value);
}
inline void write(XmlConfig& config, const PictureSetting& key, const QString& base64OrNone)
{
    config.setValue(QString::fromLatin1(key.name), base64OrNone);
}
inline void write(XmlConfig& config, const PlacementSetting& key, int value)
{
    config.setValue(QString::fromLatin1(key.name), value);
}

// A picture setting as the bytes of its picture file: nothing for "--" (or an
// absent key); otherwise what the Base64 text holds, characters outside the
// alphabet skipped and missing padding allowed. The bytes may hold no picture
// (an empty text gives none): loading them is the reader's step.
inline std::optional<QByteArray> readPicture(const XmlConfig& config, const PictureSetting& key)
{
    const QString text = read(config, key);
    if (text == QLatin1String(SinImagen))
        return std::nullopt;
    return QByteArray::fromBase64(text.toLatin1());
}
// The opposite of readPicture: "--" for nothing, else the standard Base64 text
// of the bytes (one line, "=" padding).
inline void writePicture(XmlConfig& config, const PictureSetting& key, const std::optional<QByteArray>& bytes)
{
    write(config, key, bytes ? QString::fromLatin1(bytes->toBase64()) : QString::fromLatin1(SinImagen));
}
} // namespace Settings
