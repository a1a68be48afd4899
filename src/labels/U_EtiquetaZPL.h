#pragma once
// Template labels: a layout of NORDA_VEN.LAYOUT_EXP with NOVO_LAYOUT = 1 holds a data query with
// named parameters and one ZPL template per printer resolution. Every row of the query becomes one
// label: each "<<COLUMN>>" marker is replaced by the column's value and each "<<UNICODE COLUMN>>"
// marker by the column's hexadecimal UTF-16 text decoded. The label thread hands the label's
// values over as a TParametrosEtiquetaList and prints through ImprimeEtiquetaLayout.

#include "db/FieldType.h"
#include "labels/EnvioEtiqueta.h"

#include <QString>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace db {
class Database;
class Query;
}  // namespace db

namespace labels {

// A layout that cannot be printed; the text is the operator's message.
class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A layout whose data query gave no row: no label came out.
class SemDadosError : public LayoutError {
public:
    using LayoutError::LayoutError;
};

struct TParametrosEtiqueta {
    QString nome;  // as written in the layout's SQL, without the colon
    QVariant valor;
    db::FieldType tipoDados = db::ftString;
};

class TParametrosEtiquetaList {
public:
    // Appends a parameter; the list keeps its own copy.
    void Add(TParametrosEtiqueta parametro);
    // The parameter at a 0-based index.
    const TParametrosEtiqueta& Get(int index) const;
    // The first parameter of that name, without regard to case; null when there is none.
    const TParametrosEtiqueta* GetParam(const QString& nome) const;
    int Count() const { return static_cast<int>(itens_.size()); }

    // Prints every row of the layout's data query (or of `sql` when it is not empty) to `porta`,
    // stamping the layout's date of use per row. `resolucao` "1", "2" or "3" picks the 203, 300 or
    // 600 dpi template; empty takes the workstation's setting. Every row is filled before the first
    // label leaves, so a row that cannot be read fails the layout before anything is printed.
    // `envio` hears of each label leaving and coming out (the date of use is stamped in the same
    // transaction as its `saiu`). Throws LayoutError with the operator's message (SemDadosError
    // when the query gave no row: nothing came out), or the printer's error (labels::PrintError)
    // for a row that failed; rows sent before an error stay printed.
    bool ImprimeEtiquetaLayout(db::Database& database, const QString& porta, const QString& sql,
                               const QString& resolucao, double idLayout,
                               const EnvioEtiqueta* envio = nullptr) const;

private:
    std::vector<TParametrosEtiqueta> itens_;
};

// The workstation's printer resolution code ("1", "2" or "3"): its row of NORDA_PCP.PARAMETRO_BALANCA
// for the session's company, "1" (203 dpi) when it has none.
QString ResolucaoDaEstacao(db::Database& database);

// A layout key as the operator's messages write it: the shortest decimal form of the number.
QString ChaveLayout(double idLayout);

// The operator's text of a failure while printing a label: the message of a layout, printer or
// database error, else the error's own text.
QString TextoDoErro(const std::exception& erro);

// One label: the template with the markers of the query's current row replaced.
QString PreencheModeloEtiqueta(const QString& modelo, const db::Query& linha);

// The message of a layout whose data query gave no row, with the query's parameters.
QString MensagemSemDados(const QString& chaveLayout, const db::Query& consulta);

}  // namespace labels
