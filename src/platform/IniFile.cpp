// Reading and rewriting INI files line by line, so that everything the module does not touch
// (comments, blank lines, unknown lines, the order of keys) stays as it was.
#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>
#include <utility>

#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

namespace platform {
namespace {

// Both sides are trimmed as well as case-folded, so a caller asking for " port " still finds
// "Port".
bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The name of a "[Section]" line.
std::optional<QString> sectionOf(const QString& line) {
    const QString text = line.trimmed();
    if (!text.startsWith(u'['))
        return std::nullopt;
    // Without a closing bracket the length passed to mid is -1, which takes the rest of the line,
    // so "[Ports" still opens section "Ports". Text after the bracket is ignored.
    const qsizetype close = text.indexOf(u']');
    return text.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct Entry {
    QString key;
    QString value;
};

// The key and value of a "Key=Value" line; comments, headers and other lines have none.
std::optional<Entry> entryOf(const QString& line) {
    const QString text = line.trimmed();
    if (text.startsWith(u';') || text.startsWith(u'['))
        return std::nullopt;
    // Only the first '=' separates: "A=b=c" gives key "A" and value "b=c". A line with no '=' or
    // starting with one (index -1 or 0) has no key and counts as plain text.
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    Entry entry{text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
    if (entry.key.isEmpty())
        return std::nullopt;
    const QString& v = entry.value;
    // The quotes must match and be two separate characters, so a lone quote stays in the value.
    // Trimming came first, which means blanks inside the quotes survive: Key=" a " reads as " a ".
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        entry.value = v.mid(1, v.size() - 2);
    return entry;
}

// The first section of that name: its header line and the line after its last one.
struct Block {
    qsizetype header = -1;
    // Exclusive bound, set only once the header has been found. It is the line count when the
    // section is the last one.
    qsizetype end = -1;
    bool found() const { return header >= 0; }
};

Block findSection(const QStringList& lines, const QString& section) {
    Block block;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = sectionOf(lines[i]);
        if (!name)
            continue;
        // Any header closes the block, even one repeating the same name, so lookups and edits see
        // only the first of several equally named sections.
        if (block.found()) {
            block.end = i;
            return block;
        }
        if (sameName(*name, section))
            block.header = i;
    }
    if (block.found())
        block.end = lines.size();
    return block;
}

// Returns an index into the whole list, not one relative to the section. Missing section and
// missing key both give -1, and the first of duplicate keys wins.
qsizetype findKey(const QStringList& lines, const Block& block, const QString& key) {
    if (!block.found())
        return -1;
    for (qsizetype i = block.header + 1; i < block.end; ++i) {
        const std::optional<Entry> entry = entryOf(lines[i]);
        if (entry && sameName(entry->key, key))
            return i;
    }
    return -1;
}

// An existing "Key=" yields an empty string rather than nullopt, which is how callers tell an
// empty value from an absent one.
std::optional<QString> valueOf(const QStringList& lines, const QString& section, const QString& key) {
    const qsizetype at = findKey(lines, findSection(lines, section), key);
    if (at < 0)
        return std::nullopt;
    // The dereference relies on findKey returning only lines for which entryOf gave an entry.
    return entryOf(lines[at])->value;
}

void setValue(QStringList& lines, const QString& section, const QString& key, const QString& value) {
    const Block block = findSection(lines, section);
    if (!block.found()) {
        // '+' binds tighter than '<<', so this appends exactly two lines: the header and the key.
        lines << u'[' + section + u']' << key + u'=' + value;
        return;
    }
    const qsizetype at = findKey(lines, block, key);
    if (at >= 0) {
        // The key keeps the spelling found in the file, but blanks around '=' and quotes around
        // the old value are not carried over: "Port = 1" set to 2 becomes "Port=2".
        lines[at] = entryOf(lines[at])->key + u'=' + value;
        return;
    }
    // After the section's last key, so blank lines and comments that lead into the next
    // section stay in front of it.
    qsizetype insertAt = block.header + 1;
    // With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, the new
    // key goes in at 7. A section without keys gets it directly below the header.
    for (qsizetype i = block.header + 1; i < block.end; ++i) {
        if (entryOf(lines[i]))
            insertAt = i + 1;
    }
    lines.insert(insertAt, key + u'=' + value);
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QStringList IniFile::load() const {
    QFile file(path_);
    // An empty list lets the write methods start from nothing and so create the file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The error state is known only after the decoding above has run. Latin-1 gives every byte a
    // character, so this second attempt cannot fail; the next save then turns the file into UTF-8.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        // Splitting on LF and dropping a final CR accepts both kinds of line end; save() puts CR
        // LF on every line.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // The line end of the last line leaves one empty piece after it. Kept, it would add a blank
    // line to the file on each load and save.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void IniFile::save(const QStringList& lines) const {
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    // QSaveFile writes a temporary file beside the target and renames it over the target, so
    // a crash leaves either the old file or the new one, never half of one.
    QSaveFile file(path_);
    // The order matters: commit() runs only after a complete write. When an earlier step fails,
    // the uncommitted QSaveFile discards its temporary file and the target is untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw IoError(QStringLiteral("Unable to write to ") + path_);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return valueOf(load(), section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    int value = 0;
    // A missing key arrives as a text without digits, which the parser refuses just like malformed
    // text, so both end in the default.
    return tryStrToInt(readString(section, key, QString()), value) ? value : defaultValue;
}

double IniFile::readFloat(const QString& section, const QString& key, double defaultValue) const {
    const QString text = readString(section, key, QString());
    // A copy is changed, so the settings other conversions read stay as they are.
    FormatSettings point = FormatSettings::process();
    point.decimalSeparator = u'.';
    double value = 0;
    // The process's separator is tried first, then the point: with a comma in force, "1,5" and
    // "1.5" both read as 1.5. Thousands separators are not understood, so "1.234,5" fails twice
    // and gives the default.
    if (tryStrToFloat(text, value) || tryStrToFloat(text, value, point))
        return value;
    return defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    // The default travels through readInteger as 1 or 0. Words such as "true" are not numbers and
    // therefore give the default too.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QStringList lines = load();
    setValue(lines, section, key, value);
    save(lines);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    // A header with no keys below it counts as absent here, although readSections() still lists
    // it.
    return !readSection(section).isEmpty();
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return valueOf(load(), section, key).has_value();
}

QStringList IniFile::readSection(const QString& section) const {
    const QStringList lines = load();
    const Block block = findSection(lines, section);
    QStringList keys;
    if (!block.found())
        return keys;
    for (qsizetype i = block.header + 1; i < block.end; ++i) {
        const std::optional<Entry> entry = entryOf(lines[i]);
        // A repeated key is listed once, in its first spelling, matching the line findKey would
        // pick.
        if (entry && !keys.contains(entry->key, Qt::CaseInsensitive))
            keys << entry->key;
    }
    return keys;
}

QStringList IniFile::readSections() const {
    QStringList sections;
    for (const QString& line : load()) {
        const std::optional<QString> name = sectionOf(line);
        if (name && !sections.contains(*name, Qt::CaseInsensitive))
            sections << *name;
    }
    return sections;
}

void IniFile::eraseSection(const QString& section) {
    QStringList lines = load();
    const Block block = findSection(lines, section);
    if (!block.found())
        return;
    // The range starts at the header and ends before the next one, so comments and blank lines
    // leading into the following section go as well.
    lines.remove(block.header, block.end - block.header);
    save(lines);
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    QStringList lines = load();
    const qsizetype at = findKey(lines, findSection(lines, section), key);
    if (at < 0)
        return;
    lines.removeAt(at);
    save(lines);
}

}  // namespace platform
