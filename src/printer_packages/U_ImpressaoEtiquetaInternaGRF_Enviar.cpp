// Sending graphic files to a label printer port: each file's stored text goes unchanged through
// the label engine's port resolution and writers, and each file sent is logged in the database.
#include "printer_packages/U_ImpressaoEtiquetaInternaGRF_Enviar.h"

#include "db/Query.h"
#include "labels/PortWriter.h"
#include "labels/PrintError.h"
#include "labels/PrinterOutput.h"
#include "labels/PrinterPort.h"
#include "printer_packages/CheckedRows.h"
#include "session/SharedRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace printer_packages {
namespace {

// This name serves both as the grid's field and as the parameter in the SQL of conteudoArquivo, so
// the two have to stay the same.
const QString kId = QStringLiteral("ID_ARQUIVOS_GRF");
const QString kNome = QStringLiteral("NOME_ARQUIVO");
const QString kPacote = QStringLiteral("DESCRICAO_PACOTE");
const QString kFalhou = QStringLiteral("Falhou");

// The port cannot be opened (a device or file refused, a printer that refuses the connection).
class PortaInacessivel : public std::runtime_error {
public:
    // The text is not shown to the operator: enviaArquivo catches this type and writes its own
    // "Acesso Negado" line.
    PortaInacessivel() : std::runtime_error("port not opened") {}
};

// Fetches the text of one file by its ID. The list query leaves ARQUIVO out, so contents are read
// only for files being sent. An ID that is no longer in the table gives empty bytes, not an error.
QByteArray conteudoArquivo(const QVariant& idArquivo) {
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql(QStringList{
        QStringLiteral("SELECT ARQUIVO"),
        QStringLiteral("  FROM NORDA_PCP.ARQUIVOS_GRF"),
        QStringLiteral(" WHERE ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF"),
    });
    q.paramByName(kId).setAsFloat(idArquivo.toDouble());
    q.open();
    return q.isEmpty() ? QByteArray() : q.fieldByName(QStringLiteral("ARQUIVO")).asString().toUtf8();
}

// The bytes go as they are: a graphic download carries its own commands and needs no line end.
void enviaParaPorta(const QString& porta, const QByteArray& conteudo) {
    // A spooler printer and the other kinds of port take different writers, and the resolved port
    // decides which. Either way a failure leaves this function as an exception, so the caller
    // needs no result to check.
    const labels::PrinterPort port = labels::resolvePrinterPort(porta);
    if (port.kind == labels::PrinterPort::Kind::Spooler) {
        // This writer reports failure by returning false, which is turned into the same error type
        // the other writer throws.
        if (!labels::ImprimeRawSpooler(port.target, conteudo))
            throw labels::PrintError(labels::sendFailedText());
        return;
    }
    try {
        labels::writeToPlace(port, conteudo, porta);
    } catch (const labels::PrintError& error) {
        // Only the message tells a port that did not open from a failure while writing, so it is
        // compared with the texts the label engine builds for the same port name. `porta` must
        // therefore be the very string given to writeToPlace.
        if (error.message() == labels::openFailedText(porta) ||
            error.message() == labels::connectionFailedText(porta))
            throw PortaInacessivel();
        // Rethrows the original error, whose own message then reaches the log of the window.
        throw;
    }
}

// Adds one row to the sending log. Date and user come from the database session (sysdate, user),
// while the workstation and port come from the caller. The block commits itself, so files already
// logged stay logged if a later one fails.
void registraEnvio(const QVariant& idArquivo, const QVariant& pacote, const QVariant& nome,
                   const QString& estacao, const QString& porta) {
    db::Query block(QStringLiteral("Data_Base"));
    block.setSql(QStringList{
        QStringLiteral("begin"),
        QStringLiteral("  insert into norda_pcp.arquivos_grf_impressao"),
        QStringLiteral("    (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo,"),
        QStringLiteral("     data_impressao, usuario_impressao, estacao_trabalho, porta_impressao)"),
        QStringLiteral("  values (norda_pcp.sq_arquivos_grf_impressao.nextval, :id_arquivos_grf,"),
        QStringLiteral("          :descricao_pacote, :nome_arquivo, sysdate, trim(user), :estacao_trabalho,"),
        QStringLiteral("          :porta_impressao);"),
        QStringLiteral("  commit;"),
        QStringLiteral("end;"),
    });
    block.paramByName(QStringLiteral("id_arquivos_grf")).setAsFloat(idArquivo.toDouble());
    block.paramByName(QStringLiteral("descricao_pacote")).setAsString(pacote.toString());
    block.paramByName(QStringLiteral("nome_arquivo")).setAsString(nome.toString());
    block.paramByName(QStringLiteral("estacao_trabalho")).setAsString(estacao);
    block.paramByName(QStringLiteral("porta_impressao")).setAsString(porta);
    block.execSQL();
}

}  // namespace

// Keeps a reference to the caller's rows, which must outlive this window. Marks and statuses
// changed here are changed in the caller's model. The reference is bound before buildControls,
// which attaches the grid to it.
TF_ImpressaoEtiquetaInternaGRF_Enviar::TF_ImpressaoEtiquetaInternaGRF_Enviar(CheckedRows& arquivos,
                                                                             QWidget* parent)
    : TF_Single_Form5(parent), arquivos_(arquivos) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF_Enviar"));
    setWindowTitle(QStringLiteral("Selecionar Arquivos"));
    buildControls();
}

TF_ImpressaoEtiquetaInternaGRF_Enviar::~TF_ImpressaoEtiquetaInternaGRF_Enviar() = default;

void TF_ImpressaoEtiquetaInternaGRF_Enviar::buildControls() {
    btnConfirmar = addToolButton(QStringLiteral("btnConfirmar"), QStringLiteral("&Enviar"),
                                 QStringLiteral("Envia .GRF para a Impressora"));
    connect(btnConfirmar, &QToolButton::clicked, this, ui::guard([this] { btnConfirmarClick(); }));
    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(6, 6, 6, 6);
    DBGrid1 = checkedGrid(clientArea(), arquivos_, QStringLiteral("DBGrid1"));
    column->addWidget(DBGrid1, 3);
    Memo1 = new QPlainTextEdit(clientArea());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    column->addWidget(Memo1, 1);
    resize(640, 460);
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::FormShow() {
    TF_Single_Form5::FormShow();
    if (arquivos_.size() > 0)
        DBGrid1->setCurrentIndex(arquivos_.index(0, 0));
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Works like the package window's handler: the base goes first, and the space bar is taken only
// with the focus on the grid.
bool TF_ImpressaoEtiquetaInternaGRF_Enviar::FormKeyDown(QKeyEvent& event) {
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    // The space bar marks or unmarks the current file, whichever column is current.
    if (event.key() != Qt::Key_Space || event.modifiers() != Qt::NoModifier || focusWidget() != DBGrid1)
        return false;
    const int row = DBGrid1->currentIndex().row();
    if (row >= 0)
        arquivos_.setSelected(row, !arquivos_.isSelected(row));
    return true;
}

// Sends the marked files in grid order and sums up at the end. The log is cleared first, so it
// shows this run only, even when nothing is marked.
void TF_ImpressaoEtiquetaInternaGRF_Enviar::btnConfirmarClick() {
    Memo1->clear();
    if (arquivos_.selectedCount() == 0) {
        ui::Dialogs::warning(QStringLiteral("É Necessário selecionar ao menos um arquivo!"), {}, this);
        return;
    }
    // Read once and used for the log row of each file in the run.
    const QString estacao = session::NomeTerminal();
    int falhas = 0;
    // The mark is tested before sending, so an unmarked row is neither sent nor counted. With
    // three rows, the first and third marked and the third failing, falhas ends at 1. Unmarking a
    // sent file removes no row, so the row numbers hold through the loop.
    for (int row = 0; row < arquivos_.size(); ++row) {
        if (arquivos_.isSelected(row) && !enviaArquivo(row, estacao))
            ++falhas;
    }
    // enviaArquivo moves the current row along with the sending; this puts it back at the top.
    if (arquivos_.size() > 0)
        DBGrid1->setCurrentIndex(arquivos_.index(0, 0));
    if (falhas > 0)
        ui::Dialogs::warning(
            QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"), {},
            this);
    else
        ui::Dialogs::information(QStringLiteral("Procedimento de Envio concluído!"), {}, this);
}

// Standard exceptions are caught here and turned into a log line, a status and false, so that one
// failure does not end the loop in btnConfirmarClick.
bool TF_ImpressaoEtiquetaInternaGRF_Enviar::enviaArquivo(int row, const QString& estacao) {
    const QString nome = arquivos_.value(row, kNome).toString();
    DBGrid1->setCurrentIndex(arquivos_.index(row, 0));
    try {
        // GENERIC is the generic text printer's queue: a graphic download has no place there.
        if (sPorta.trimmed().compare(QStringLiteral("GENERIC"), Qt::CaseInsensitive) == 0) {
            const QString invalida = QStringLiteral("Porta inválida! (") + sPorta + QStringLiteral(")");
            ui::Dialogs::error(invalida, {}, this);
            // Ends in the outer catch below, which logs the file as failed before anything is read
            // or sent.
            throw std::runtime_error(invalida.toStdString());
        }
        // Read before the port is touched, so a database error here means that nothing went to the
        // printer.
        const QByteArray conteudo = conteudoArquivo(arquivos_.value(row, kId));
        try {
            // The inner catch handles only a port that did not open; other errors pass on to the
            // outer one.
            enviaParaPorta(sPorta, conteudo);
        } catch (const PortaInacessivel&) {
            falha(row, QStringLiteral("FALHA: Acesso Negado. Arquivo ") + nome);
            return false;
        }
        Memo1->appendPlainText(QStringLiteral("SUCESSO: Arquivo ") + nome + QStringLiteral(" OK!"));
        arquivos_.setSelected(row, false);
        arquivos_.setStatus(row, QStringLiteral("Enviado com sucesso!"));
        // Comes after the sending, so a log row is written only for a file whose sending raised no
        // error.
        registraEnvio(arquivos_.value(row, kId), arquivos_.value(row, kPacote), nome, estacao, sPorta);
        return true;
    } catch (const std::exception& error) {
        falha(row,
              QStringLiteral("FALHA: ") + ui::exceptionMessage(error) + QStringLiteral(". Arquivo ") + nome);
    }
    return false;
}

// Puts the full reason in the log and the short word in the grid. The row's mark is left as it is,
// so a file that could not be sent stays marked for the next try.
void TF_ImpressaoEtiquetaInternaGRF_Enviar::falha(int row, const QString& linha) {
    Memo1->appendPlainText(linha);
    arquivos_.setStatus(row, kFalhou);
}

}  // namespace printer_packages
