// Values from the database in a ZPL label: the fields read from the layout's text, then the values
// written as field data in each field's hexadecimal form, or stripped of their command prefixes.
#include "labels/ZplFields.h"

#include <algorithm>
#include <cstddef>

namespace labels {
namespace {

const QChar kFormatPrefix = u'^';
const QChar kControlPrefix = u'~';
const QChar kDefaultIndicator = u'_';

bool isPrefix(QChar c) {
    return c == kFormatPrefix || c == kControlPrefix;
}

bool holdsPrefix(const QString& text) {
    return text.contains(kFormatPrefix) || text.contains(kControlPrefix);
}

struct Position {
    std::size_t piece = 0;
    qsizetype offset = 0;
};

struct Field {
    Position start;                    // the prefix of its "^FD" or "^FV"
    QChar indicator;                   // of its "^FH"; null when it has none
    std::vector<std::size_t> values;   // the value pieces in its data
    std::vector<Position> indicators;  // the "_" of its data that are not values
};

// Reads the fields of a label character by character, as the printer would: the layout's text and
// the values outside fields (already stripped, so they never start a command, but they may end one
// the layout began or give a "^FH" its indicator).
class FieldReader {
public:
    // A character of the label that is not a value in a field's data.
    void character(QChar c, Position at) {
        if (awaitingIndicator_) {
            // Layouts are written in lines: a line break is not taken for the indicator.
            if (c == u'\r' || c == u'\n')
                return;
            awaitingIndicator_ = false;
            if (!isPrefix(c)) {
                indicator_ = c;
                return;
            }
        }
        if (inData_ && c == kDefaultIndicator)
            fields_.back().indicators.push_back(at);
        if (c == kFormatPrefix) {
            commandStart_ = at;
            commandLength_ = 1;
        } else if (commandLength_ == 1) {
            commandName_ = c.toUpper();
            commandLength_ = 2;
        } else if (commandLength_ == 2) {
            commandLength_ = 0;
            command(commandName_, c.toUpper());
        }
    }
    // Whether a value reached now is in a field's data.
    bool inData() const { return inData_; }
    // A value in the current field's data; a command cannot run across it unless it is empty.
    void dataValue(std::size_t piece, const QString& text) {
        fields_.back().values.push_back(piece);
        if (!text.isEmpty())
            commandLength_ = 0;
    }
    std::vector<Field>& fields() { return fields_; }

private:
    void command(QChar first, QChar second) {
        const bool endsField = first == u'F' && second == u'S';
        if (inData_) {
            inData_ = !endsField;
        } else if (endsField || (first == u'X' && second == u'A')) {
            hexadecimal_ = false;
        } else if (first == u'F' && second == u'H') {
            hexadecimal_ = true;
            indicator_ = kDefaultIndicator;
            awaitingIndicator_ = true;
        } else if (first == u'F' && (second == u'D' || second == u'V')) {
            fields_.push_back({commandStart_, hexadecimal_ ? indicator_ : QChar(), {}, {}});
            inData_ = true;
            hexadecimal_ = false;
        }
    }

    std::vector<Field> fields_;
    bool inData_ = false;
    bool hexadecimal_ = false;  // the field being started has its "^FH"
    QChar indicator_;
    bool awaitingIndicator_ = false;
    int commandLength_ = 0;  // characters read of a "^" command: 0 (none), 1 or 2
    Position commandStart_;
    QChar commandName_;
};

QString escaped(QChar c, QChar indicator) {
    QString text;
    for (const char byte : QString(c).toUtf8())
        text +=
            indicator + QStringLiteral("%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// A value as the data of a field in hexadecimal mode.
QString asFieldData(const QString& value, QChar indicator) {
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        if (isPrefix(c) || c == indicator)
            text += escaped(c, indicator);
        else
            text += c;
    }
    return text;
}

struct Edit {
    qsizetype offset;
    qsizetype length;
    QString text;
};

}  // namespace

std::vector<ZplPiece> protectZplValues(std::vector<ZplPiece> pieces) {
    FieldReader reader;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        ZplPiece& piece = pieces[p];
        if (piece.value && reader.inData()) {
            reader.dataValue(p, piece.text);
            continue;
        }
        if (piece.value) {
            piece.text.remove(kFormatPrefix);
            piece.text.remove(kControlPrefix);
        }
        for (qsizetype i = 0; i < piece.text.size(); ++i)
            reader.character(piece.text[i], {p, i});
    }

    std::vector<std::vector<Edit>> edits(pieces.size());
    for (const Field& field : reader.fields()) {
        QChar indicator = field.indicator;
        if (indicator.isNull()) {
            const bool needed = std::any_of(field.values.begin(), field.values.end(),
                                            [&](std::size_t v) { return holdsPrefix(pieces[v].text); });
            if (!needed)
                continue;
            indicator = kDefaultIndicator;
            edits[field.start.piece].push_back({field.start.offset, 0, QStringLiteral("^FH")});
            for (const Position& at : field.indicators)
                edits[at.piece].push_back({at.offset, 1, escaped(kDefaultIndicator, indicator)});
        }
        for (const std::size_t v : field.values)
            pieces[v].text = asFieldData(pieces[v].text, indicator);
    }
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        // From the end, so the offsets read before stay true.
        std::sort(edits[p].begin(), edits[p].end(),
                  [](const Edit& a, const Edit& b) { return a.offset > b.offset; });
        for (const Edit& edit : edits[p])
            pieces[p].text.replace(edit.offset, edit.length, edit.text);
    }
    return pieces;
}

bool layoutIsZpl(const std::vector<ZplPiece>& pieces) {
    QString layout;
    for (const ZplPiece& piece : pieces) {
        if (!piece.value)
            layout += piece.text;
    }
    return layout.contains(QStringLiteral("^XA"), Qt::CaseInsensitive) ||
           layout.contains(QStringLiteral("^FD"), Qt::CaseInsensitive);
}

}  // namespace labels
