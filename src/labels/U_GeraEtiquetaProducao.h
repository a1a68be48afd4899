#pragma once
// The label thread: every label of the plant (pallet labels, a box label at each reading, second
// copies) is produced by a run of TGeraEtiquetaTesteira started with CriarEtq. The window that asks
// goes on at once; the run numbers, validates, records and prints its labels one after another on
// a database connection of its own, and reports progress and messages through the
// user-interface thread.
//
// A run frees itself when it ends, so the caller never holds the thread: CriarEtq returns a
// TEtiquetaRun, a handle that stays valid after the run is gone, through which the caller asks the
// run to stop, waits for it, or asks whether it has finished.

#include "labels/EnvioEtiqueta.h"
#include "labels/LayoutFixo.h"
#include "labels/TEtiqueta.h"
#include "platform/FormatSettings.h"

#include <QHash>
#include <QList>
#include <QString>

#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
class Query;
}  // namespace db

namespace labels {

namespace detail {
struct EstadoExecucao;
}  // namespace detail

// What became of one label of a run.
struct ResultadoEtiqueta {
    QString numeroCaixa;
    bool validada = false;  // passed validation (or none was asked for)
    bool impressa = false;  // a label of the box came out (or no printing was asked for)
    bool parcial = false;   // came out, but a later layout of the same box failed
};

class TEtiquetaRun {
public:
    TEtiquetaRun() = default;
    bool valid() const { return estado_ != nullptr; }

    // Asks the run to stop before its next label; the label in progress is finished.
    void Terminate() const;
    // True once the run has ended, however it ended (FprocessoTerminado).
    bool FprocessoTerminado() const;
    // Waits until the run has ended, at most `ms` milliseconds (negative: as long as it takes);
    // true when it has. On the user-interface thread the run's calls to that thread (progress,
    // refreshes, messages) go on being served meanwhile.
    bool WaitFor(int ms = -1) const;
    // For a caller that is going away (user-interface thread only): the run stops before its next
    // label and no longer touches the caller's controls and queries.
    void Desliga() const;
    // The labels done so far, in order.
    QList<ResultadoEtiqueta> Resultados() const;
    // Waits until the run has done more than `vistos` labels or has ended, at most `ms`
    // milliseconds; true when either happened. For callers that report each label as it is done.
    bool AguardaResultado(qsizetype vistos, int ms) const;

private:
    friend class TGeraEtiquetaTesteira;
    friend void AguardaEtiquetas();
    static TEtiquetaRun de(std::shared_ptr<detail::EstadoExecucao> estado) {
        return TEtiquetaRun(std::move(estado));
    }
    explicit TEtiquetaRun(std::shared_ptr<detail::EstadoExecucao> estado) : estado_(std::move(estado)) {}
    std::shared_ptr<detail::EstadoExecucao> estado_;
};

class TGeraEtiquetaTesteira : public QThread {
public:
    ~TGeraEtiquetaTesteira() override;

    // Starts a run for `etiqueta`. `interna`: an internal label run, one label that carries the
    // requested count as a template parameter. The run works on a sibling of the database named
    // by the record's `dataBaseName` (blank: "data_base"), with the settings it has now, opened by the
    // run itself (so the caller does not wait for it); it sees what the caller committed before
    // this call. Throws db::DatabaseError when that database cannot be reached.
    static TEtiquetaRun CriarEtq(const TEtiqueta& etiqueta, bool interna = false);

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    bool Impressaodll = false;  // one-text output is decided inside the fixed-layout printing
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    int quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    bool FprocessoTerminado = false;
    TLoteAbate loteAbate;

    // Shows mensagemSincronizada at tamanhoFonteMsg points, with the error sound when
    // disparaSomErro, on the user-interface thread; the worker waits until it is closed.
    void MostraMensagem();

protected:
    void run() override;

private:
    using AbreConexao = std::function<std::unique_ptr<db::Database>()>;
    TGeraEtiquetaTesteira(const TEtiqueta& etiqueta, bool interna, AbreConexao abreConexao,
                          std::shared_ptr<detail::EstadoExecucao> estado);

    void corpo();
    // One label; false ends the run.
    bool produzEtiqueta();
    void anota();
    // The current label passed, and a label of its box came out (or no printing was asked for).
    bool saiuComoPedida() const;
    QString GeraNumeroCaixa();
    void mensagem(const QString& texto, int tamanho, bool somErro);
    // Runs `tarefa` on the user-interface thread unless the caller has gone.
    void naInterface(const std::function<void()>& tarefa);
    void atualizaChamador();
    void confirmaPesagem();

    // ---- steps of the label ------------------------------------------------------------------
    // Validation (ValidaEtiqueta.cpp).
    void ValidaEtiqueta();
    // The production flag as the caller passed it: recording a label sets the record's own to 1,
    // and the yield check of the later labels of the run must not follow that.
    int producaoDoChamador_ = etiqueta.producao;

    // Recording (GravaLoteEntrada.cpp, VinculaLoteAbate.cpp, AlocaPrateleira.cpp).
    void GravaLoteEntrada();
    void VinculaLoteAbate();
    void AlocaPrateleira();

    // Printing (ImpressaoEtiqueta.cpp).
    void imprime();
    bool ImprimeLayout(bool segunda);
    bool imprimeModelo(double idLayout, const QString& sqlDoLayout);
    bool imprimeFixo(const CabecalhoLayout& cabecalho);
    QList<QPair<QString, QString>> parametrosAdicionais();
    void registraSegundaVia();
    void desfazSegundaVia();
    void marcaSegundaVia(int valor);
    // Undoes the label's box unless a label of it came out already: then the box stays.
    void desfazSemEtiqueta(const QString& motivo);

    // The box a label recorded stays in the production record exactly when a label of it came out.
    // The recording writes a pending mark (EtiquetaPendente.h) with the box; the mark says when the
    // label starts to leave and goes when it came out. What a run does at its start and at the end
    // of each label keeps that true when a step fails on the way.
    QVariant caixaPendente_;     // the box of the current label that still carries its mark
    bool enviando_ = false;      // its mark says the label is leaving
    bool etiquetaSaiu_ = false;  // a label of the current box came out
    bool layoutFalhou_ = false;  // a layout of the current label failed or was missing
    EnvioEtiqueta envio_;
    // Resolves the marks of runs that died, and says what it resolved.
    void resolvePendentes();
    // At the end of a label, however it ended: a mark still held goes, with the box when no label
    // of it came out.
    void encerraPendencia(const QString& erro);
    // Stops a run whose labels keep failing the same way (the record's limiteFalhasSeguidas).
    QString falhaDaEtiqueta_;  // the message of the current label's failure
    QString ultimaFalha_;
    int falhasSeguidas_ = 0;
    bool falhasDemais();

    // What a run reads once, at its first label, because it cannot change within the run: the
    // line's factory code and box number format, the layouts' headers, the workstation's printer
    // resolution. Only what was read without error is kept; a failed read is tried again at the
    // next label, as before.
    struct NumeracaoDaLinha {
        QString codigoFabrica;
        QString formato;
        bool imprimeEmpresa = false;
    };
    std::optional<NumeracaoDaLinha> numeracao_;
    // The next box number in the line's format.
    QString numeroDaCaixa(const NumeracaoDaLinha& numeracao);
    QHash<QString, CabecalhoLayout> cabecalhos_;  // by ChaveLayout
    QString resolucao_;

    // The caller gave controls or queries to keep up to date; without them the run never needs the
    // user-interface thread except for messages.
    bool temControles_ = false;
    AbreConexao abreConexao_;
    // The run's turn at the process-wide label lock; none for runs that spool.
    std::optional<std::uint64_t> vez_;
    // The number and date formats in force when the run was asked for: the caller may switch the
    // process-wide ones while the run still converts.
    platform::FormatSettings formatos_ = platform::FormatSettings::process();
    std::unique_ptr<db::Database> db_;
    std::shared_ptr<detail::EstadoExecucao> estado_;
};

// Where the runs' messages go: by default the standard message window. A program without windows (the
// command-line label tool) names its own, once, before its first run. Called on the user-interface
// thread, while the run waits.
using DestinoMensagens = std::function<void(const QString& texto, int tamanhoFonte, bool somErro)>;
void defineDestinoMensagens(DestinoMensagens destino);

// Every run still in progress is asked to stop and leave the caller's objects alone, then waited
// for; finished runs are freed. For the module's unloading and for tests.
void AguardaEtiquetas();

}  // namespace labels
