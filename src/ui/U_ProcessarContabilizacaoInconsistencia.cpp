// The accounting inconsistency list and its printed report.
#include "ui/U_ProcessarContabilizacaoInconsistencia.h"

#include "db/Query.h"
#include "db/QueryModel.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"

#include <QHeaderView>
#include <QPrinter>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Shows the rows of one query in a read-only grid and turns the same rows into an HTML table for
// the printer. The constructor prepares the query, the model and the grid but does not open the
// query; reabreInconsistencias() does that, and it has to run again to pick up new rows. Grid and
// report share the single Q_Inconsistencia, so making the report moves its cursor. Printing goes
// from B_ImprimeClick() through printReport() to reportHtml(), where cell() turns each field into
// text and html() makes that text fit for markup.
QString cell(const db::Field& field) {
    if (field.isNull())
        return {};
    // A driver may deliver a date as a day number, so the column's type decides here and
    // asDateTime() gives a date in either case.
    if (db::isDateType(field.dataType()))
        return platform::dateToStr(field.asDateTime());
    if (db::isNumericType(field.dataType()))
        return platform::floatToStr(field.asFloat());
    return field.asString();
}

// Escaping comes first: done after the replacement, it would turn the inserted <br> into visible
// text. "a<b", a line break and "c" become "a&lt;b<br>c".
QString html(const QString& text) {
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(std::make_unique<db::Query>(QStringLiteral("Data_Base"))) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"));
    connect(B_Imprime, &QToolButton::clicked, this, guard([this] { B_ImprimeClick(); }));

    // I.* brings the full DESCRICAO_ERRO, which the report prints; the grid shows DESCRICAO, its
    // first 250 characters.
    Q_Inconsistencia->setSql(QStringList{
        QStringLiteral("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO"),
        QStringLiteral("FROM NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO I"),
        QStringLiteral("ORDER BY I.DATA, I.ESPECIE"),
    });
    // The window owns the query through the unique_ptr; the model is only handed a plain pointer
    // to it.
    model_ = new db::QueryModel(Q_Inconsistencia.get(), this);
    model_->setColumns({{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa")},
                        {QStringLiteral("DATA"), QStringLiteral("Data")},
                        {QStringLiteral("CHAVE"), QStringLiteral("Chave")},
                        {QStringLiteral("ESPECIE"), QStringLiteral("Espécie")},
                        {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento")},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(DBGrid1);
    resize(760, 420);

    const QVariant empresa = session::RetornaEmpresa();
    // Read once, at construction. Both header texts are public members, so a caller can replace
    // them before printing.
    sEmpresaContabil = session::RetornaNomeEmpresa(empresa.toDouble());
    const QString hoje = platform::dateToStr(session::DataHoraServidor());
    // Both ends are the same server date, giving a text such as "15/12/2026 a 15/12/2026".
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

// Defaulted here and not in the header, where db::Query is only declared: the unique_ptr needs the
// complete type to delete it.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

// The order matters: the model can take over the new rows only after the open, and the column
// widths are measured on what the model then shows.
bool TF_ProcessarContabilizacaoInconsistencia::reabreInconsistencias() {
    Q_Inconsistencia->close();
    Q_Inconsistencia->open();
    model_->refresh();
    DBGrid1->resizeColumnsToContents();
    return !Q_Inconsistencia->isEmpty();
}

// Walks the query from the first row to the end, so the cursor is left on the last row although
// the method is const.
QString TF_ProcessarContabilizacaoInconsistencia::reportHtml() const {
    QString rows;
    // With a query that is not open the report still comes out, with its header and an empty
    // table.
    if (Q_Inconsistencia->active()) {
        for (Q_Inconsistencia->first(); !Q_Inconsistencia->eof(); Q_Inconsistencia->next()) {
            auto field = [this](const char* name) {
                return html(cell(Q_Inconsistencia->fieldByName(QString::fromLatin1(name))));
            };
            // One arg() call with all six texts replaces the markers in a single pass. Chained
            // calls would also replace a "%1" that happens to stand in an error description.
            rows +=
                QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>")
                    .arg(field("CODIGO_EMPRESA"), field("ESPECIE"), field("DOCUMENTO"),
                         field("DESCRICAO_ERRO"), field("DATA"), field("CHAVE"));
        }
    }
    // The rows go in unescaped because they are markup already, their cells having passed through
    // html(). The single arg() call again leaves any "%" sequence in them alone.
    return QStringLiteral(
               "<html><body>"
               "<h3 align=\"center\">Relação Inconsistências Contabilização</h3>"
               "<p><b>Empresa:</b> %1<br><b>Período:</b> %2</p>"
               "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\">"
               "<tr><th>Empresa</th><th>Espécie</th><th>Documento</th><th>Descrição</th>"
               "<th>Data</th><th>Chave</th></tr>%3</table></body></html>")
        .arg(html(sEmpresaContabil), html(sPeriodoContabil), rows);
}

void TF_ProcessarContabilizacaoInconsistencia::printReport(QPrinter& printer) const {
    QTextDocument document;
    document.setHtml(reportHtml());
    document.print(&printer);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // Built without naming a printer, so it takes the system's default one; no print dialog comes
    // up.
    QPrinter printer(QPrinter::HighResolution);
    if (!printer.isValid()) {
        Dialogs::warning(QStringLiteral("Nenhuma impressora disponível."));
        return;
    }
    printReport(printer);
}

}  // namespace ui
