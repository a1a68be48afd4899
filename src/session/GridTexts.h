#pragma once
// The built-in texts of the module's grids ("no data", the grouping box, ...) and their
// translations from "traducaodevexpress.ini" next to the host program. The file holds one section
// per language, in order; each key is the name of a built-in text and its value the translation.
// The language at index 1 (the second section, or the last one when there are fewer) is used.

#include <QHash>
#include <QString>

namespace session {

class GridTexts {
public:
    // The text of `key`: its translation when one was loaded, else `builtIn`.
    static QString text(const QString& key, const QString& builtIn);
    // Loads the translations of `file`; a missing file leaves the built-in texts. Returns whether
    // translations are active.
    static bool load(const QString& file);
    static void clear();

    // Names of the built-in texts the module's grids show.
    static constexpr const char* kNoData = "scxGridNoDataInfoText";
    static constexpr const char* kGroupByBox = "scxGridGroupByBoxCaption";

private:
    static QHash<QString, QString>& translations();
};

}  // namespace session
