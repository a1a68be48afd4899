#pragma once
// Where norda-printer puts what it printed: one numbered file per job and one line on standard
// output that tells it.

#include <QByteArray>
#include <QString>

namespace printer {

class JobFolder {
public:
    // Creates the folder (0700) when missing; numbers go on from the jobs of earlier runs, which
    // stay. Ends the program when it cannot.
    explicit JobFolder(const QString& folder);

    // Stores a non-empty job as the next numbered file and prints "N SIZE FILE BARCODE", flushed.
    void store(const QByteArray& job);

private:
    QString folder_;
    int last_ = 0;
};

}  // namespace printer
