// The labels the pallet window prints: pallet labels (F5 and after closing a pallet), a box label
// per reading of an assembly that asked for one, and authorised second copies of box labels (F8).
#include "pallets/U_Pallet.h"

#include "inquiry/U_ImpressaoEtiquetasDetalhe.h"
#include "labels/U_EtiquetaZPL.h"
#include "platform/IniFile.h"
#include "session/SharedRoutines.h"
#include "station/U_ImpressaoEtiquetas.h"
#include "station/U_ImpressaoEtiquetasLogin.h"
#include "station/U_VerificaSenha.h"
#include "ui/Dialogs.h"
#include "ui/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pallets {
namespace {

// The permission is looked up by login name in the employee table. PermiteSegundaVia accepts only
// the value 1, so a name without a row is refused just like one without the permission.
const QStringList kPermiteSegundaViaSql{
    QStringLiteral("SELECT /*PRG #6312*/ PERMITE_IMPRESSAO_2_VIA"),
    QStringLiteral("  FROM NORDA_RH.FUNCIONARIO"),
    QStringLiteral(" WHERE USERNAME = :USUARIO"),
};

// segundaVia puts this statement into the login window's Q_Linha, so the line is found by its id
// alone.
const QStringList kLinhaSql{
    QStringLiteral("SELECT ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO,"),
    QStringLiteral("       CODIGO_ALMOXARIFADO_PRODUCAO, CODIGO_FABRICA, DESATIVAR_CONTROLE_PC_PRODUZ,"),
    QStringLiteral("       PERMITE_SELECIONAR_OP, LOTE_ABATE_ETIQUETA_OP_DESTINO, INFORMAR_QTDE_PECAS,"),
    QStringLiteral(
        "       POSSUI_ETAPAS_PRODUCAO, LOCALIZA_OP_SAID_PROD_CODBARRA, IDENTIFICA_PRODUTO_PRODUZIR,"),
    QStringLiteral("       PERMITE_ALT_DT_IMPRES_SD_PRD, ID_LAYOUT_ETQ_ENTRADA_DESOSSA,"),
    QStringLiteral("       UTILIZA_ESTEIRA_AUTOMATIZADA"),
    QStringLiteral("  FROM NORDA_PCP.LINHA_PRODUCAO"),
    QStringLiteral(" WHERE ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO"),
};

// An aggregate without GROUP BY returns one row even when nothing matches, so the count can be
// read without an isEmpty test: a box with no copies yet gives 0.
const QStringList kContaSegundasViasSql{
    QStringLiteral(" select count(id_lote_entrada) qtd_segunda_via"),
    QStringLiteral("   from norda_pcp.segunda_via "),
    QStringLiteral("  WHERE id_lote_entrada =  :id_lote_entrada"),
};

// The limit message is larger than the others' text, so that the limit stands out.
constexpr double kLimitePontos = 15;

QString texto(const db::Query& q, const QString& coluna) {
    return q.fieldByName(coluna).asString();
}

// The windows a second copy creates. They go in the copy's order (label dialog, station, station
// login) on every path, also when a step fails.
struct JanelasSegundaVia {
    // Members are destroyed in reverse order of declaration, so this order agrees with the one in
    // libera. Keep the two in step when a window is added.
    std::unique_ptr<station::TF_ImpressaoEtiquetasLogin> login;
    std::unique_ptr<station::TF_ImpressaoEtiquetas> estacao;
    std::unique_ptr<inquiry::TF_ImpressaoEtiquetasDetalhe> detalhe;

    // May run twice: B_SegundaViaClick calls it before reopening the reader and the destructor
    // calls it again. Resetting an empty unique_ptr does nothing.
    void libera() {
        detalhe.reset();
        estacao.reset();
        login.reset();
    }
    ~JanelasSegundaVia() { libera(); }
};

}  // namespace

// ---- pallet and box labels -------------------------------------------------------------------------

void TF_Pallet::B_EtiquetaClick() {
    if (!B_Etiqueta->isEnabled())
        return;
    try {
        // The port is kept under this window's object name as the section. An IoError is the only
        // failure passed over here; another exception ends the handler before a label is printed.
        platform::IniFile(QDir(DiretorioTemporario()).filePath(QStringLiteral("PORT.INI")))
            .writeString(objectName(), QStringLiteral("Port"), ComboBox1->currentText());
    } catch (const platform::IoError& e) {
        // The label still prints; only the choice of port is not kept for the next showing.
        ui::Dialogs::warning(e.message(), QStringLiteral(".:: Advertência ::."), this);
    }
    // With no pallet being filled, the list's current row is used. It is stored in
    // reading_.pallet, not in a local, so the reading code also sees it from here on as the pallet
    // being filled.
    if (!reading_.pallet && Q_Pallet.active() && !Q_Pallet.isEmpty())
        reading_.pallet = Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asFloat();
    if (!reading_.pallet)
        return;
    // A pallet assembled with its own pallet layout gets that label and the company's homogeneous
    // one; any other pallet the homogeneous one alone.
    ImprimeEtiquetaPalletLayout(*reading_.pallet);
    ImprimeEtiquetaPallet(*reading_.pallet);
}

// Both label paths of this window, pallet and box, ask this before they build a label. The
// operator has already been told when it returns false, so callers just give up without a second
// message.
bool TF_Pallet::layoutAtivo(double layout) {
    if (session::LayoutExportacaoAtivo(layout) != 0)
        return true;
    ui::Dialogs::error(QStringLiteral("O Layout (") + labels::ChaveLayout(layout) +
                       QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
    return false;
}

// Holds what pallet and box labels have in common: one label, no new entry, the port chosen in
// this window. The caller adds the pallet or the box number. Second copies do not start from here,
// because segundaVia fills its own set of fields.
labels::TEtiqueta TF_Pallet::etiquetaDaJanela(double layout) const {
    labels::TEtiqueta etiqueta;
    etiqueta.imprimeTesteira = true;
    etiqueta.geraLoteEntrada = false;
    etiqueta.validaTesteira = false;
    etiqueta.qtdEtiquetas = 1;
    etiqueta.portaImpressora = ComboBox1->currentText();
    etiqueta.idLayoutImpressao = layout;
    etiqueta.codigoEmpresa = session::RetornaEmpresa();
    return etiqueta;
}

// Prints the company's homogeneous layout. Q_Layout is closed and reopened on each call, so a
// layout changed in the production parameters is used at the next label without reopening the
// window.
void TF_Pallet::ImprimeEtiquetaPallet(double idPallet) {
    Q_Layout.close();
    Q_Layout.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(session::RetornaEmpresa().toDouble());
    Q_Layout.open();
    // A field that is not found and a field that is null end the same way: the operator is sent to
    // the parameters and nothing is printed.
    const auto homogeneo = Q_Layout.findField(QStringLiteral("LAYOUT_PALLET_HOMOGENEO"));
    if (!homogeneo || homogeneo->isNull()) {
        ui::Dialogs::error(
            QStringLiteral("Atenção! Layout de Pallet Homogêneo não informado nos Parâmetros de Produção na "
                           "aba \"Etiqueta\". Por favor, verifique!"));
        return;
    }
    imprimeEtiquetaPallet(homogeneo->asFloat(), idPallet);
}

// Prints only when idPallet is the pallet of the remembered assembly and that assembly asked for a
// pallet label. PalletReading::leaveAssembly leaves this choice alone, so the label can still be
// printed after the assembly was left.
void TF_Pallet::ImprimeEtiquetaPalletLayout(double idPallet) {
    const AssemblyLabels* choices = reading_.assemblyLabels(idPallet);
    if (choices && choices->imprimeEtiquetaPalletMontagem)
        imprimeEtiquetaPallet(choices->layoutPalletMontagem, idPallet);
}

// Shared end of both pallet label paths, which differ only in the layout they pass. An inactive
// layout stops just that label: if the assembly's own layout is inactive, B_EtiquetaClick still
// goes on to the homogeneous one.
void TF_Pallet::imprimeEtiquetaPallet(double layout, double idPallet) {
    if (!layoutAtivo(layout))
        return;
    labels::TEtiqueta etiqueta = etiquetaDaJanela(layout);
    etiqueta.idPallet = idPallet;
    // A pallet label stands for no single box, so a fixed word takes the place of the box number.
    etiqueta.numeroCaixa = QStringLiteral("ISENTO");
    iniciaEtiqueta(etiqueta);
}

// PalletReading::addBox asks its host for a box label under this name, once the box is in the
// pallet.
void TF_Pallet::printBoxLabel(const QString& numeroCaixa) {
    ImprimeEtiquetaCaixa(numeroCaixa);
}

// Tests the assembly's choice again although addBox has done so, which keeps a call from elsewhere
// from printing a label nobody asked for. Without a pallet being filled there are no choices to
// look up, and the method ends quietly.
void TF_Pallet::ImprimeEtiquetaCaixa(const QString& numeroCaixa) {
    const AssemblyLabels* choices = reading_.pallet ? reading_.assemblyLabels(*reading_.pallet) : nullptr;
    if (!choices || !choices->imprimeEtiquetaCaixaMontagem)
        return;
    const double layout = choices->layoutCaixaMontagem;
    if (!layoutAtivo(layout))
        return;
    labels::TEtiqueta etiqueta = etiquetaDaJanela(layout);
    etiqueta.numeroCaixa = numeroCaixa;
    iniciaEtiqueta(etiqueta);
}

// Starts a label and keeps its run in labelRuns_. Finished runs are dropped only here, when the
// next label starts: with two finished and one still printing, the list holds two entries after
// this call, the old unfinished run and the new one.
labels::TEtiquetaRun TF_Pallet::iniciaEtiqueta(const labels::TEtiqueta& etiqueta) {
    std::erase_if(labelRuns_, [](const labels::TEtiquetaRun& run) { return run.FprocessoTerminado(); });
    labelRuns_.push_back(labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta));
    return labelRuns_.back();
}

// ---- second copies -----------------------------------------------------------------------------------

bool TF_Pallet::PermiteSegundaVia(const QString& usuario) {
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql(kPermiteSegundaViaSql);
    q.paramByName(QStringLiteral("USUARIO")).setAsString(usuario);
    q.open();
    // The emptiness test comes first, so the field is read only when the user has a row.
    return !q.isEmpty() && q.fieldByName(QStringLiteral("PERMITE_IMPRESSAO_2_VIA")).asFloat() == 1;
}

// Login, permission, choice of box, copy. Until the permission is confirmed the reader is left
// alone, so the early returns need no clean-up; after that the port is closed and has to be dealt
// with on every path.
void TF_Pallet::B_SegundaViaClick() {
    if (!B_SegundaVia->isEnabled())
        return;
    const auto senha = std::make_unique<station::TF_VerificaSenha>(this);
    ui::execModal(*senha);
    if (!senha->Conectou)
        return;
    // The permission is that of the user who logged in to the password dialog, who need not be the
    // one working in this window.
    if (!PermiteSegundaVia(senha->Usuario->text())) {
        messages_->inform(
            QStringLiteral("Usuário sem permissão para emitir segunda via de etiqueta!\n"
                           "Verifique as permissões no cadastro de funcionário!"));
        return;
    }
    // Closed while the copy's windows are open, so a barcode read meanwhile does not reach the
    // pallet reading.
    reader_->close();
    JanelasSegundaVia janelas;
    // Stays true when the dialog is cancelled or no box was chosen; only segundaVia can change it.
    bool reabrePorta = true;
    try {
        janelas.login = std::make_unique<station::TF_ImpressaoEtiquetasLogin>(this);
        station::setF_ImpressaoEtiquetasLogin(janelas.login.get());
        janelas.estacao = std::make_unique<station::TF_ImpressaoEtiquetas>(this);
        station::setF_ImpressaoEtiquetas(janelas.estacao.get());
        janelas.estacao->producao = false;
        janelas.estacao->segunda_via = true;
        janelas.estacao->reimpressao = false;
        janelas.estacao->reprocessa = false;
        janelas.estacao->ultima_etiqueta = false;
        janelas.estacao->Estorno = false;
        janelas.detalhe = std::make_unique<inquiry::TF_ImpressaoEtiquetasDetalhe>(this);
        // OK alone is not enough: the dialog must also hold a chosen box, since segundaVia works
        // on the dereferenced choice.
        if (ui::execModal(*janelas.detalhe) == ui::mrOk && janelas.detalhe->escolhida())
            reabrePorta = segundaVia(*janelas.login, *janelas.estacao, *janelas.detalhe->escolhida());
    } catch (...) {
        // A failed step still leaves the window reading as before the copy.
        janelas.libera();
        // The windows are released before the port is opened, as on the normal path, and the error
        // then goes on to the caller.
        AbrePortaLeitor();
        throw;
    }
    janelas.libera();
    if (reabrePorta)
        AbrePortaLeitor();
}

// Loads the box's line, product, parameters and details into the two station windows, checks the
// copy limit, chooses layout and language, and starts the label. The result tells the caller
// whether to reopen the reader port: it is false only when no layout was found, and true after a
// printed copy, an unknown box or a reached limit.
bool TF_Pallet::segundaVia(station::TF_ImpressaoEtiquetasLogin& login,
                           station::TF_ImpressaoEtiquetas& estacao, const inquiry::CaixaEscolhida& caixa) {
    estacao.numero_caixa = caixa.numeroCaixa;
    if (estacao.numero_caixa.isEmpty())
        return true;
    login.Q_Linha.close();
    login.Q_Linha.setSql(kLinhaSql);
    db::Param& linha = login.Q_Linha.paramByName(QStringLiteral("ID_LINHA_PRODUCAO"));
    linha.setDataType(db::ftFloat);
    // The line of the box handed over, however the dialog found it: its process may print nothing.
    linha.setValue(caixa.idLinhaProducao);
    login.Q_Linha.open();

    db::Query& produto = estacao.Q_Produto;
    produto.close();
    produto.paramByName(QStringLiteral("numero_caixa")).setAsString(estacao.numero_caixa);
    produto.open();
    // The number may also name an entry of a shipped order: the limit, the layout and the copy's
    // row are the box's own.
    const bool existe = produto.locate(QStringLiteral("ID_LOTE_ENTRADA"), caixa.idLoteEntrada);
    // Read after the locate, so when the box was found this is the language of its own row and not
    // of another row with the same number. Without rows it is 0.
    estacao.idioma_padrao =
        produto.isEmpty() ? 0 : produto.fieldByName(QStringLiteral("ID_IDIOMA")).asFloat();
    estacao.Q_Parametros.close();
    estacao.Q_Parametros.paramByName(QStringLiteral("codigo_empresa"))
        .setAsFloat(session::RetornaEmpresa().toDouble());
    estacao.Q_Parametros.open();
    db::Query& detalhes = estacao.Q_DetalhesProduto;
    detalhes.close();
    // These parameters come from the current row of Q_Produto, so the locate has to stay ahead of
    // them.
    detalhes.paramByName(QStringLiteral("ordem_producao"))
        .setValue(produto.fieldByName(QStringLiteral("ID_TABELA_PCP")).value());
    detalhes.paramByName(QStringLiteral("id_item_tabela_pcp"))
        .setValue(produto.fieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).value());
    detalhes.paramByName(QStringLiteral("codigo_produto"))
        .setAsString(texto(produto, QStringLiteral("CODIGO_PRODUTO")));
    detalhes.paramByName(QStringLiteral("origem")).setAsString(texto(produto, QStringLiteral("ORIGEM")));
    detalhes.open();

    // False when no row carries the chosen ID_LOTE_ENTRADA, even if the box number itself returned
    // rows.
    if (!existe) {
        messages_->inform(QStringLiteral("Número de Etiqueta inexistente!"));
        return true;
    }
    // Copies are counted by entry id and not by box number, because the same number may name more
    // than one entry.
    const QVariant idLoteEntrada = produto.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).value();
    db::Query contagem(QStringLiteral("Data_Base"));
    contagem.setSql(kContaSegundasViasSql);
    db::Param& lote = contagem.paramByName(QStringLiteral("id_lote_entrada"));
    lote.setDataType(db::ftFloat);
    lote.setValue(idLoteEntrada);
    contagem.open();
    // This is the pallet window's own Q_Parametros, not the station window's query of the same
    // name opened above.
    const db::Field& limite = Q_Parametros.fieldByName(QStringLiteral("QUANTIDADE_SEGUNDA_VIA"));
    // The limit must be greater than the copies already made. With a limit of 2, a box with 0 or 1
    // copies passes and one with 2 gets the message; with a limit of 0 every box does.
    if (!(limite.asFloat() > contagem.fieldByName(QStringLiteral("QTD_SEGUNDA_VIA")).asFloat())) {
        messages_->inform(QStringLiteral("A quantidade permitida de 2° Via para etiqueta \"") +
                              estacao.numero_caixa + QStringLiteral("\" foi atingida. Limite: ") +
                              limite.asString(),
                          peripherals::Closing::Automatic, kLimitePontos);
        // A box whose printed copy was lost in the printer (the flag reset) may still get one.
        if (produto.fieldByName(QStringLiteral("SEGUNDA_VIA")).asFloat() != 0)
            return true;
    }

    // Hands this window's port to the login window, and the label reads it back from there. In a
    // combo box that is not editable, setCurrentText selects only a text already in its list, so
    // the label gets what that box really shows.
    login.ComboBox1->setCurrentText(ComboBox1->currentText());
    // The station's state is set before ImprimirEtiqueta is called, and its layout and language
    // are read after it. Keep that order when moving lines.
    estacao.layout_padrao = true;
    estacao.Operacao = QStringLiteral("PR");

    labels::TEtiqueta etiqueta;
    etiqueta.imprimeTesteira = estacao.ImprimirEtiqueta(texto(produto, QStringLiteral("CODIGO_PRODUTO")));
    etiqueta.geraLoteEntrada = false;
    etiqueta.validaTesteira = false;
    etiqueta.qtdEtiquetas = 1;
    etiqueta.portaImpressora = login.ComboBox1->currentText().trimmed();
    etiqueta.atualizaPrateleira = false;
    etiqueta.seta2ViaImpressa = true;
    etiqueta.usaSpoolImpressora = false;
    etiqueta.numeroCaixa = estacao.numero_caixa;
    etiqueta.idLoteEntrada = idLoteEntrada;
    etiqueta.idMotivoSegundaVia = caixa.idMotivo;
    etiqueta.nomeTerminal = session::NomeTerminal();

    // The two layouts are taken as a pair from one source: both from the box's row when it names a
    // main layout, otherwise both from the station window. A main layout from one is never
    // combined with a secondary one from the other.
    const db::Field& layout = produto.fieldByName(QStringLiteral("ID_LAYOUT_EXP"));
    if (!layout.isNull() && !layout.asString().isEmpty()) {
        etiqueta.idLayoutImpressao = layout.asFloat();
        etiqueta.idLayoutImpressaoSecundaria =
            produto.fieldByName(QStringLiteral("ID_LAYOUT_EXP_SECUNDARIO")).asFloat();
    } else {
        etiqueta.idLayoutImpressao = estacao.layout_impressao;
        etiqueta.idLayoutImpressaoSecundaria = estacao.buscaLayoutImpressaoSecundario();
    }
    // 0 means that neither source gave a layout. The test stands before iniciaEtiqueta, so no
    // label is started without one.
    if (etiqueta.idLayoutImpressao == 0) {
        messages_->inform(
            QStringLiteral("Atenção Layout de Impressão de Etiquetas não Informado no Produto ") +
            caixa.produto);
        return false;
    }
    // The station's language wins when it is not 0, then the one in the box's row. With station 0
    // and row 2 the label gets 2; with station 0 and an empty row it gets 0.
    const db::Field& idioma = produto.fieldByName(QStringLiteral("ID_IDIOMA"));
    if (estacao.idioma != 0)
        etiqueta.idIdioma = estacao.idioma;
    else if (!idioma.isNull() && !idioma.asString().isEmpty())
        etiqueta.idIdioma = idioma.value();
    else
        etiqueta.idIdioma = estacao.idioma;
    // The station window gets the run as well, but that window is released soon after this
    // returns. The entry in labelRuns_ remains.
    estacao.v_gera_etiqueta = iniciaEtiqueta(etiqueta);
    return true;
}

}  // namespace pallets
