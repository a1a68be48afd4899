#pragma once
// Fixed layouts: a layout of NORDA_VEN.LAYOUT_EXP that is not a template is made of records (one
// output line each) of fields, each a constant text or a column of the layout's data query,
// formatted and padded by the database. The label is written to a file in the user's private work
// folder and sent to the printer port or the spooler, or, when a field carries Unicode text, sent
// as one text. A label that fails here is undone (DesfazEtiqueta) with the reason of its step.

#include "db/Statement.h"
#include "labels/EnvioEtiqueta.h"
#include "labels/PrinterOutput.h"
#include "labels/TEtiqueta.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace db {
class Database;
}  // namespace db

namespace labels {

// The layout's header row, read by the caller.
struct CabecalhoLayout {
    double idLayoutExp = 0;
    QString descricao;
    QVariant ativo;       // 0 = inactive
    QString sql;          // the data query
    bool modelo = false;  // NOVO_LAYOUT = 1: a template layout, printed by U_EtiquetaZPL
};

// A record of a fixed layout (NORDA_VEN.LAYOUT_EXP_REGISTRO).
struct RegistroLayout {
    QVariant ordem;  // names the record's columns "X" + ordem
    QVariant fixo;   // 1 = fixed-width record
};

// A field of a record (NORDA_VEN.LAYOUT_EXP_CAMPO).
struct CampoLayout {
    QString nome;
    QString tipo;  // "V" data column, "U" data column in hexadecimal UTF-16, else constant text
    QVariant formato;
    QVariant tamanho;
    QString conteudo;             // the constant text, or the data column's name
    QVariant eliminaEspacoVazio;  // 1 = trim instead of pad
};

// `lista` with the field's expression appended ("SELECT " first, then ", " and a line break), or
// `lista` unchanged when the field's data column has a type that is not printed (anything but
// integer, float, date-time, string or memo). `colunas` are the data query's columns. Layout
// content only ever becomes a quoted literal, a quoted column name of the data query, or a number.
// Throws LayoutError when the column does not exist or a number of the field cannot be used.
QString MontaCamposLayout(const QString& lista, const RegistroLayout& registro, const CampoLayout& campo,
                          const std::vector<db::Column>& colunas);

// The folder the label files are written in: $XDG_RUNTIME_DIR/norda, else <temp>/norda-<uid>,
// created 0700. Throws LayoutError when it cannot be created or is not a folder of this user.
QString PastaEtiquetas();

// Prints `etiqueta` with the fixed layout `cabecalho` and returns whether it was printed. Every
// message goes to `mostra` (all carry the error sound). With `desfazAoFalhar` (no label of the box
// came out before this one), a failure undoes the label ("02-" no data, "03-" the layout or writing
// failed, "04-Falha na impressão" the printer refused). `envio` hears of the label leaving and
// coming out. Database errors after printing (the layout's date of use, the slaughter record) and
// errors of the undo reach the caller.
bool ImprimeLayoutFixo(db::Database& database, const TEtiqueta& etiqueta, const CabecalhoLayout& cabecalho,
                       const MessageSink& mostra, const EnvioEtiqueta* envio = nullptr,
                       bool desfazAoFalhar = true);

// Marks the slaughter records of the label's badge (first four characters), slaughter date and
// company as printed; for a second copy, marks the copy on those already printed, or else marks
// them printed. Commits, or joins the caller's transaction.
void MarcaRegistroAbate(db::Database& database, const TEtiqueta& etiqueta);

}  // namespace labels
