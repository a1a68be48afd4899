#pragma once
// Settings files in the Windows INI format ("[Section]" headers and "Key=Value" lines), read and
// written the way the original platform's INI routines did, so files such as PORT.INI can be
// shared with it.

#include <QString>
#include <QStringList>

#include "platform/System.h"

namespace platform {

// Every call reads the file afresh and every write rewrites it at once, like the original
// routines, so two objects (or two programs) on the same file always see each other's changes.
// Sections and keys match without regard to case; values are trimmed, and one pair of quotes
// around a value is removed. A missing or unreadable file reads as empty. Comment lines (';')
// and blank lines survive rewrites. Files are read as UTF-8 when valid, else as Latin-1, and
// written as UTF-8 with CR LF line ends.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& fileName() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal, or hexadecimal after "0x" or '$'; the default when missing or not a number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // The process's decimal separator or '.'; the default when missing or not a number.
    double readFloat(const QString& section, const QString& key, double defaultValue) const;
    // Any integer other than 0 is true; the default when missing or not a number.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Each write updates the file on disk before it returns, creating the file, the section
    // and the key as needed (a new key goes after the section's last key, a new section at
    // the end). Throws IoError when the file cannot be written (for example, its folder does
    // not exist); the file is then left as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);  // "1" or "0"

    // True when the section holds at least one key, as the original routines answered.
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Key names of the section, in file order.
    QStringList readSection(const QString& section) const;
    // Section names, in file order.
    QStringList readSections() const;

    // Remove the section (header and every line up to the next section), or one key. Nothing
    // is written when there is nothing to remove. Throw IoError like the writes.
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

private:
    QStringList load() const;
    void save(const QStringList& lines) const;

    QString path_;
};

}  // namespace platform
