// The label thread's run: its lifetime, the handle, the process-wide label lock, the loop over the
// labels with its progress, refreshes and messages, and box numbering.
#include "labels/U_GeraEtiquetaProducao.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "labels/DesfazEtiqueta.h"
#include "labels/EtapasEtiqueta.h"
#include "labels/EtiquetaPendente.h"
#include "labels/PrintError.h"
#include "labels/PrinterOutput.h"
#include "labels/U_EtiquetaZPL.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/U_MensagemPadrao.h"
#include "ui/UiThread.h"

#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace labels {

namespace detail {

// Shared by the run and every handle to it; outlives whichever goes last.
struct EstadoExecucao {
    mutable std::mutex mutex;
    std::condition_variable mudou;
    bool terminar = false;
    bool terminado = false;
    QList<ResultadoEtiqueta> resultados;
    // Touched on the user-interface thread only: the caller went away.
    bool desligado = false;

    bool terminarPedido() const {
        std::lock_guard lock(mutex);
        return terminar;
    }
};

}  // namespace detail

namespace {

// The process-wide label lock of runs that print straight to a port: one such run at a time, so
// labels never interleave on a port, and in the order they were asked for (each run takes its
// ticket when it is created), so that the labels of boxes read one after the other come out in
// that order. On a cache line of its own, as it is taken from many threads.
struct alignas(64) TFixCriticalSection {
    std::uint64_t retira() {
        std::lock_guard lock(mutex);
        return proxima++;
    }
    void entra(std::uint64_t vez) {
        std::unique_lock lock(mutex);
        chamada.wait(lock, [&] { return atendendo == vez; });
    }
    void sai() {
        {
            std::lock_guard lock(mutex);
            ++atendendo;
        }
        chamada.notify_all();
    }

    std::mutex mutex;
    std::condition_variable chamada;
    std::uint64_t proxima = 0;
    std::uint64_t atendendo = 0;
};
TFixCriticalSection travaEtiquetas;

// The runs the engine has started and not yet freed.
struct Execucao {
    std::unique_ptr<TGeraEtiquetaTesteira> thread;
    std::shared_ptr<detail::EstadoExecucao> estado;
};
struct Execucoes {
    std::mutex mutex;
    std::vector<Execucao> lista;
};

Execucoes& execucoes() {
    static Execucoes e;
    return e;
}

bool terminada(const detail::EstadoExecucao& estado) {
    std::lock_guard lock(estado.mutex);
    return estado.terminado;
}

// Frees the runs that have ended. The end is read from the run's own state, under its mutex, so
// that freeing is ordered after the run's last step by a lock the thread checkers can see.
void liberaTerminadas() {
    std::vector<Execucao> terminadas;
    {
        Execucoes& e = execucoes();
        std::lock_guard lock(e.mutex);
        for (auto it = e.lista.begin(); it != e.lista.end();) {
            if (terminada(*it->estado)) {
                terminadas.push_back(std::move(*it));
                it = e.lista.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Execucao& execucao : terminadas)
        execucao.thread->wait();
}

// The database a run works beside: the record's, else the module's.
QString nomeDaBase(const TEtiqueta& etiqueta) {
    const QString nome = etiqueta.dataBaseName.trimmed();
    return nome.isEmpty() ? QStringLiteral("data_base") : nome;
}

}  // namespace

// ---- handle ----------------------------------------------------------------------------------

void TEtiquetaRun::Terminate() const {
    if (!estado_)
        return;
    {
        std::lock_guard lock(estado_->mutex);
        estado_->terminar = true;
    }
    estado_->mudou.notify_all();
}

bool TEtiquetaRun::FprocessoTerminado() const {
    if (!estado_)
        return true;
    std::lock_guard lock(estado_->mutex);
    return estado_->terminado;
}

namespace {

// Waits on the run's state until `pronto` holds, at most `ms` milliseconds (negative: as long as it
// takes); true when it held. On the user-interface thread the run's calls to that thread (progress,
// refreshes, messages) are served between short waits, as the run may be waiting for them.
template <typename Pronto>
bool espera(detail::EstadoExecucao& estado, int ms, Pronto pronto) {
    using Clock = std::chrono::steady_clock;
    const auto limite = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    const bool naInterface = ui::isUiThread();
    for (;;) {
        if (naInterface)
            ui::runPendingCalls();
        std::unique_lock lock(estado.mutex);
        auto fim = Clock::now() + std::chrono::milliseconds(naInterface ? 2 : 100);
        if (ms >= 0 && fim > limite)
            fim = limite;
        if (estado.mudou.wait_until(lock, fim, pronto))
            return true;
        if (ms >= 0 && Clock::now() >= limite)
            return false;
    }
}

}  // namespace

bool TEtiquetaRun::WaitFor(int ms) const {
    if (!estado_)
        return true;
    return espera(*estado_, ms, [this] { return estado_->terminado; });
}

void TEtiquetaRun::Desliga() const {
    if (!estado_)
        return;
    estado_->desligado = true;
    Terminate();
}

QList<ResultadoEtiqueta> TEtiquetaRun::Resultados() const {
    if (!estado_)
        return {};
    std::lock_guard lock(estado_->mutex);
    return estado_->resultados;
}

bool TEtiquetaRun::AguardaResultado(qsizetype vistos, int ms) const {
    if (!estado_)
        return true;
    return espera(*estado_, ms < 0 ? 0 : ms,
                  [&] { return estado_->terminado || estado_->resultados.size() > vistos; });
}

// ---- the run ---------------------------------------------------------------------------------

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& dados, bool interna, AbreConexao abreConexao,
                                             std::shared_ptr<detail::EstadoExecucao> estado)
    : etiqueta(dados), abreConexao_(std::move(abreConexao)), estado_(std::move(estado)) {
    if (interna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    // Read here, on the caller's thread: the worker never looks at the caller's objects itself.
    temControles_ = etiqueta.BarraProgressao || etiqueta.BarraStatus || etiqueta.Q_Rastreabilidade ||
                    etiqueta.Q_Resumo || etiqueta.Q_BuscaPallet || etiqueta.Q_SaldoProducao ||
                    etiqueta.pnlConfirmaPesagem;
    dataBaseNameThread = nomeDaBase(etiqueta);
    envio_.antes = [this] {
        if (!caixaPendente_.isNull() && !enviando_) {
            MarcaEnviando(*db_, caixaPendente_);
            enviando_ = true;
        }
    };
    envio_.saiu = [this] {
        etiquetaSaiu_ = true;
        if (!caixaPendente_.isNull()) {
            LiberaPendente(*db_, caixaPendente_);
            caixaPendente_ = QVariant();
        }
    };
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() {
    wait();
}

TEtiquetaRun TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etiqueta, bool interna) {
    liberaTerminadas();
    const QString nome = nomeDaBase(etiqueta);
    db::Database* origem = db::Database::find(nome);
    if (!origem)
        throw db::DatabaseError(QStringLiteral("Database '%1' not found.").arg(nome));
    auto estado = std::make_shared<detail::EstadoExecucao>();
    std::unique_ptr<TGeraEtiquetaTesteira> thread(
        new TGeraEtiquetaTesteira(etiqueta, interna, origem->siblingOpener(), estado));
    TGeraEtiquetaTesteira* iniciada = thread.get();
    {
        Execucoes& e = execucoes();
        std::lock_guard lock(e.mutex);
        e.lista.push_back({std::move(thread), estado});
    }
    // Last before the start: a ticket taken by a run that never started would hold up the others.
    if (!etiqueta.usaSpoolImpressora)
        iniciada->vez_ = travaEtiquetas.retira();
    iniciada->start();
    return TEtiquetaRun(std::move(estado));
}

void TGeraEtiquetaTesteira::run() {
    const platform::ThreadFormatSettings formatos(formatos_);
    struct Trava {
        std::optional<std::uint64_t> vez;
        bool dentro = false;
        void sai() {
            if (dentro)
                travaEtiquetas.sai();
            dentro = false;
        }
        ~Trava() { sai(); }
    } trava{vez_};
    if (trava.vez) {
        travaEtiquetas.entra(*trava.vez);
        trava.dentro = true;
    }
    FprocessoTerminado = false;
    etiqueta.iteracaoEtiquetas = 0;
    try {
        db_ = abreConexao_();
        corpo();
    } catch (const ExecucaoAbortada&) {
        // The step showed its message.
    } catch (const std::exception& e) {
        // A failure no step expected still reaches the operator: a label that silently did not
        // come out is a box that cannot be shipped.
        try {
            mensagem(TextoDoErro(e), 20, true);
        } catch (...) {
        }
    }
    // The connection belongs to this thread; it goes with the run.
    db_.reset();
    FprocessoTerminado = true;
    trava.sai();
    // The last touch of the run's state: whoever frees the run reads `terminado` under this lock.
    std::lock_guard lock(estado_->mutex);
    estado_->terminado = true;
    estado_->mudou.notify_all();
}

void TGeraEtiquetaTesteira::corpo() {
    const int pedidas = etiqueta.qtdEtiquetas;
    if (temControles_)
        naInterface([&] {
            if (etiqueta.BarraStatus) {
                etiqueta.BarraStatus->clearMessage();
                etiqueta.BarraStatus->showMessage(QStringLiteral("Etiquetas : 1 de ") +
                                                  QString::number(pedidas));
            }
        });
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    if (temControles_)
        naInterface([&] {
            if (etiqueta.BarraProgressao) {
                etiqueta.BarraProgressao->setMaximum(etiqueta.qtdEtiquetas);
                etiqueta.BarraProgressao->setValue(0);
            }
        });
    resolvePendentes();
    // A printer that says it cannot print (no paper, paused, head open) gets no box recorded for it.
    if (etiqueta.imprimeTesteira && !etiqueta.usaSpoolImpressora) {
        try {
            VerificaImpressora(etiqueta.portaImpressora);
        } catch (const PrintError& e) {
            mensagem(e.message(), 20, true);
            return;
        }
    }
    for (int i = 0; i < etiqueta.qtdEtiquetas; ++i) {
        if (estado_->terminarPedido()) {
            FprocessoTerminado = true;
            return;
        }
        bool continua = false;
        try {
            continua = produzEtiqueta();
        } catch (const ExecucaoAbortada&) {
            encerraPendencia(QString());
            anota();
            throw;
        } catch (const std::exception& e) {
            encerraPendencia(TextoDoErro(e));
            anota();
            throw;
        }
        encerraPendencia(QString());
        anota();
        // After the last label there is nothing left to stop.
        if (!continua || (i + 1 < etiqueta.qtdEtiquetas && falhasDemais()))
            return;
    }
}

void TGeraEtiquetaTesteira::resolvePendentes() {
    QList<PendenciaResolvida> resolvidas;
    try {
        resolvidas = ResolvePendentes(*db_);
    } catch (const std::exception&) {
        // Another run's leftovers never stop this one. A database that cannot hold the marks makes
        // a run that records fail when it writes its own, with the database's message.
        return;
    }
    if (resolvidas.isEmpty())
        return;
    QStringList textos;
    for (const PendenciaResolvida& p : resolvidas)
        textos << TextoResolucao(p);
    mensagem(textos.join(u'\n'), 12, true);
}

void TGeraEtiquetaTesteira::encerraPendencia(const QString& erro) {
    if (caixaPendente_.isNull())
        return;
    try {
        if (etiquetaSaiu_) {
            LiberaPendente(*db_, caixaPendente_);
            caixaPendente_ = QVariant();
        } else {
            desfazSemEtiqueta(QStringLiteral("03-") +
                              (erro.isEmpty() ? QStringLiteral("Etiqueta não impressa") : erro));
        }
    } catch (const std::exception&) {
        // The mark stays: the next run resolves it once this process has ended.
    }
}

bool TGeraEtiquetaTesteira::falhasDemais() {
    if (saiuComoPedida() || falhaDaEtiqueta_.isEmpty()) {
        falhasSeguidas_ = 0;
        ultimaFalha_.clear();
        return false;
    }
    falhasSeguidas_ = falhaDaEtiqueta_ == ultimaFalha_ ? falhasSeguidas_ + 1 : 1;
    ultimaFalha_ = falhaDaEtiqueta_;
    if (etiqueta.limiteFalhasSeguidas <= 0 || falhasSeguidas_ < etiqueta.limiteFalhasSeguidas)
        return false;
    mensagem(QStringLiteral("Impressão interrompida: %1 etiquetas seguidas falharam da mesma forma.")
                 .arg(falhasSeguidas_),
             12, true);
    return true;
}

bool TGeraEtiquetaTesteira::produzEtiqueta() {
    etiqueta.iteracaoEtiquetas += 1;
    // The first label keeps a number the caller gave it; "ISENTO" labels are never numbered.
    if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
        (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
        etiqueta.numeroCaixa = GeraNumeroCaixa();
    validouEtq = true;
    etiquetaImpressa = false;
    caixaPendente_ = QVariant();
    enviando_ = false;
    etiquetaSaiu_ = false;
    layoutFalhou_ = false;
    falhaDaEtiqueta_.clear();
    etiqueta.retornoValidacaoTesteira = true;
    if (etiqueta.validaTesteira) {
        ValidaEtiqueta();
        if (etiqueta.etiquetaRetornoMateriaPrima) {
            etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
            etiqueta.qtdeEtiquetaRetorno -= 1;
            if (!validouEtq)
                return false;
        }
    }
    if (validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        GravaLoteEntrada();
    }
    if (etiqueta.atualizaLoteAbate == 1)
        VinculaLoteAbate();
    if (validouEtq && etiqueta.atualizaPrateleira)
        AlocaPrateleira();
    if (validouEtq && etiqueta.imprimeTesteira)
        imprime();
    etiqueta.retornoValidacaoTesteira = validouEtq;
    atualizaChamador();
    if (validouEtq) {
        if (etiquetaImpressa || !etiqueta.imprimeTesteira)
            confirmaPesagem();
        else
            etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
    } else {
        etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
    }
    return true;
}

bool TGeraEtiquetaTesteira::saiuComoPedida() const {
    return validouEtq && (etiquetaSaiu_ || !etiqueta.imprimeTesteira);
}

void TGeraEtiquetaTesteira::anota() {
    ResultadoEtiqueta resultado;
    resultado.numeroCaixa = etiqueta.numeroCaixa;
    resultado.validada = validouEtq;
    resultado.impressa = saiuComoPedida();
    resultado.parcial = resultado.impressa && etiqueta.imprimeTesteira && layoutFalhou_;
    {
        std::lock_guard lock(estado_->mutex);
        estado_->resultados.append(resultado);
    }
    estado_->mudou.notify_all();
}

QString TGeraEtiquetaTesteira::GeraNumeroCaixa() {
    if (numeracao_) {
        etiqueta.codigoFabricaCodBar = numeracao_->codigoFabrica;
    } else {
        bool fabricaLida = false;
        try {
            const QVariant fabrica = session::BuscaValorCampo(
                *db_, QStringLiteral("NORDA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_FABRICA"),
                QStringLiteral("ID_LINHA_PRODUCAO"), {}, etiqueta.idLinhaProducao);
            etiqueta.codigoFabricaCodBar = fabrica.toString();
            fabricaLida = true;
        } catch (const std::exception&) {
            // The factory code stays as it was.
        }
        try {
            const QVariant empresa = session::BuscaValorCampo(
                *db_, QStringLiteral("NORDA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                QStringLiteral("ID_LINHA_PRODUCAO"), {}, etiqueta.idLinhaProducao);
            db::Query q(*db_);
            q.setSql(QStringLiteral(
                "SELECT P.FORMATO_NUMERO_CAIXA, P.IMPRIME_EMPRESA FROM NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA P "
                "JOIN NORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
            q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
            q.open();
            NumeracaoDaLinha lida;
            lida.codigoFabrica = etiqueta.codigoFabricaCodBar;
            lida.formato = q.eof() ? QString() : q.value(QStringLiteral("FORMATO_NUMERO_CAIXA")).toString();
            lida.imprimeEmpresa = !q.eof() && q.value(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1;
            if (fabricaLida)
                numeracao_ = lida;
            else
                return numeroDaCaixa(lida);
        } catch (const std::exception&) {
            return {};
        }
    }
    return numeroDaCaixa(*numeracao_);
}

QString TGeraEtiquetaTesteira::numeroDaCaixa(const NumeracaoDaLinha& numeracao) {
    try {
        const double sequencial =
            session::ProximoSequencial(*db_, QStringLiteral("NORDA_PCP.SQ_NUMERO_CAIXA"));
        QString numero = platform::formatFloat(
            numeracao.formato.trimmed().isEmpty() ? QStringLiteral("00000000") : numeracao.formato,
            sequencial);
        if (numeracao.imprimeEmpresa)
            numero += platform::formatFloat(QStringLiteral("000"),
                                            platform::strToFloat(etiqueta.codigoFabricaCodBar));
        return numero;
    } catch (const std::exception&) {
        return {};
    }
}

namespace {
// Set once, before the first run, and only read afterwards (on the user-interface thread).
DestinoMensagens& destinoMensagens() {
    static DestinoMensagens destino;
    return destino;
}
}  // namespace

void defineDestinoMensagens(DestinoMensagens destino) {
    destinoMensagens() = std::move(destino);
}

void TGeraEtiquetaTesteira::MostraMensagem() {
    if (const DestinoMensagens& destino = destinoMensagens())
        destino(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
    else
        ui::ExibeMensagemPadrao(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
}

void TGeraEtiquetaTesteira::mensagem(const QString& texto, int tamanho, bool somErro) {
    if (somErro && falhaDaEtiqueta_.isEmpty())
        falhaDaEtiqueta_ = texto;
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanho;
    disparaSomErro = somErro;
    ui::callOnUiThread([this] { MostraMensagem(); });
}

void TGeraEtiquetaTesteira::naInterface(const std::function<void()>& tarefa) {
    ui::callOnUiThread([this, &tarefa] {
        if (!estado_->desligado)
            tarefa();
    });
}

namespace {

void reabre(db::Query* query) {
    if (!query)
        return;
    try {
        query->close();
        query->open();
    } catch (const std::exception&) {
        // The caller's lists are a courtesy; the label is what counts.
    }
}

}  // namespace

void TGeraEtiquetaTesteira::atualizaChamador() {
    if (!temControles_)
        return;
    const int iteracao = etiqueta.iteracaoEtiquetas;
    const int total = etiqueta.qtdEtiquetas;
    bool palletFalhou = false;
    naInterface([&] {
        if (etiqueta.BarraProgressao)
            etiqueta.BarraProgressao->setValue(etiqueta.BarraProgressao->value() + 1);
        if (etiqueta.BarraStatus)
            etiqueta.BarraStatus->showMessage(QStringLiteral("Etiquetas Impressas: ") +
                                              QString::number(iteracao) + QStringLiteral(" de ") +
                                              QString::number(total));
        reabre(etiqueta.Q_Rastreabilidade);
        reabre(etiqueta.Q_Resumo);
        if (etiqueta.Q_BuscaPallet) {
            try {
                etiqueta.Q_BuscaPallet->close();
                etiqueta.Q_BuscaPallet->open();
            } catch (const std::exception&) {
                palletFalhou = true;
            }
        }
        if (db::Query* saldo = etiqueta.Q_SaldoProducao) {
            try {
                const QString produto = saldo->active() && !saldo->isEmpty()
                                            ? saldo->value(QStringLiteral("CODIGO_PRODUTO")).toString()
                                            : QString();
                saldo->close();
                saldo->open();
                if (!produto.trimmed().isEmpty())
                    saldo->locate(QStringLiteral("CODIGO_PRODUTO"), produto);
                if (saldo->isEmpty())
                    saldo->close();
            } catch (const std::exception&) {
            }
        }
    });
    if (palletFalhou)
        mensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20, true);
}

void TGeraEtiquetaTesteira::confirmaPesagem() {
    if (!temControles_)
        return;
    bool mostrado = false;
    naInterface([&] {
        if (etiqueta.pnlConfirmaPesagem) {
            etiqueta.pnlConfirmaPesagem->setVisible(true);
            etiqueta.pnlConfirmaPesagem->repaint();
            mostrado = true;
        }
    });
    if (!mostrado)
        return;
    {
        // A run asked to stop does not keep its caller waiting for the flash.
        std::unique_lock lock(estado_->mutex);
        estado_->mudou.wait_for(lock, std::chrono::milliseconds(800), [this] { return estado_->terminar; });
    }
    naInterface([&] {
        if (etiqueta.pnlConfirmaPesagem)
            etiqueta.pnlConfirmaPesagem->setVisible(false);
    });
}

void AguardaEtiquetas() {
    std::vector<std::shared_ptr<detail::EstadoExecucao>> ativas;
    {
        Execucoes& e = execucoes();
        std::lock_guard lock(e.mutex);
        for (const Execucao& execucao : e.lista)
            ativas.push_back(execucao.estado);
    }
    for (const auto& estado : ativas) {
        const TEtiquetaRun run = TEtiquetaRun::de(estado);
        if (ui::isUiThread())
            run.Desliga();
        else
            run.Terminate();
        run.WaitFor();
    }
    liberaTerminadas();
}

}  // namespace labels
