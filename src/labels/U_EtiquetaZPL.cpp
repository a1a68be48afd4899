// Template labels: the parameter list, the layout's checks, binding, and filling the template once
// per row of the data query.
#include "labels/U_EtiquetaZPL.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/PrintError.h"
#include "labels/PrinterOutput.h"
#include "labels/ZplFields.h"
#include "session/SharedRoutines.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace labels {
namespace {

// Both members point at string literals, so a pointer to an entry can be handed out without
// ownership. The column name must be one that the SELECT in ImprimeEtiquetaLayout fetches, since
// the template is read by it.
struct Modelo {
    const char* coluna;
    const char* rotulo;
};

// The template column and its name in messages, per resolution code.
const Modelo* modeloDaResolucao(const QString& resolucao) {
    // Static, because the function returns a pointer into this table that the caller uses after
    // the call ends.
    static const Modelo modelos[] = {
        {"LAYOUT_ETIQUETA", "203 dpi"},
        {"LAYOUT_ETIQUETA_300DPI", "300 dpi"},
        {"LAYOUT_ETIQUETA_600DPI", "600 dpi"},
    };
    if (resolucao == QLatin1String("1"))
        return &modelos[0];
    if (resolucao == QLatin1String("2"))
        return &modelos[1];
    if (resolucao == QLatin1String("3"))
        return &modelos[2];
    // The match is exact: "4" gives null, and so does "2" with a space around it. A null is for
    // the caller to turn into an error.
    return nullptr;
}

// A template cut where its markers are: its own text, and between the pieces the columns (by index
// in the data query's row) whose values go there. Cut once per template and set of columns, not per
// label: finding markers without regard to case costs more than all the rest of a label.
struct PecaModelo {
    QString texto;    // the template's own text, when coluna < 0
    int coluna = -1;  // the column whose value goes here
    bool unicode = false;
};
using ModeloCortado = std::vector<PecaModelo>;

// The marker must be present as written in the template's text; then every spelling of it there
// becomes the column's piece. Values are never searched: a value that holds a marker stays as it is.
void corta(ModeloCortado& pecas, const QString& marcador, int coluna, bool unicode) {
    const bool presente = std::any_of(pecas.begin(), pecas.end(), [&](const PecaModelo& p) {
        return p.coluna < 0 && p.texto.contains(marcador, Qt::CaseSensitive);
    });
    if (!presente)
        return;
    ModeloCortado resultado;
    for (PecaModelo& peca : pecas) {
        if (peca.coluna >= 0) {
            resultado.push_back(std::move(peca));
            continue;
        }
        qsizetype inicio = 0;
        for (qsizetype achado; (achado = peca.texto.indexOf(marcador, inicio, Qt::CaseInsensitive)) >= 0;
             inicio = achado + marcador.size()) {
            resultado.push_back({peca.texto.mid(inicio, achado - inicio)});
            resultado.push_back({QString(), coluna, unicode});
        }
        resultado.push_back({peca.texto.mid(inicio)});
    }
    pecas = std::move(resultado);
}

const ModeloCortado& modeloCortado(const QString& modelo, const db::Query& linha) {
    QString chave = modelo;
    for (int i = 0; i < linha.fieldCount(); ++i)
        chave += QChar(0) + linha.field(i).fieldName();
    // Per thread: a label run is one thread and prints one or two templates over and over.
    thread_local QHash<QString, ModeloCortado> cortados;
    const auto achado = cortados.constFind(chave);
    if (achado != cortados.cend())
        return *achado;
    if (cortados.size() >= 16)
        cortados.clear();
    ModeloCortado pecas{{modelo}};
    for (int i = 0; i < linha.fieldCount(); ++i) {
        const QString nome = linha.field(i).fieldName();
        corta(pecas, QStringLiteral("<<") + nome + QStringLiteral(">>"), i, false);
        corta(pecas, QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>"), i, true);
    }
    return *cortados.insert(chave, std::move(pecas));
}

}  // namespace

QString ResolucaoDaEstacao(db::Database& database) {
    db::Query q(database);
    q.setSql(
        QStringLiteral("SELECT RESOLUCAO_IMPRESSORA_ZEBRA FROM NORDA_PCP.PARAMETRO_BALANCA "
                       "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESTACAO = :ESTACAO"));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(session::RetornaEmpresa(database));
    q.paramByName(QStringLiteral("ESTACAO")).setValue(session::NomeTerminal());
    q.open();
    // A workstation without its row, or without a resolution in it, prints at 203 dpi: an empty
    // template would send nothing and still count as printed.
    const QString resolucao =
        q.eof() ? QString() : q.value(QStringLiteral("RESOLUCAO_IMPRESSORA_ZEBRA")).toString();
    // Only a blank is defaulted here. Another code, such as "7", is returned trimmed and is
    // refused later by ImprimeEtiquetaLayout.
    return resolucao.trimmed().isEmpty() ? QStringLiteral("1") : resolucao.trimmed();
}

QString ChaveLayout(double idLayout) {
    // A whole key reads without decimals: 12.0 becomes "12", and 12.5 stays "12.5".
    return QString::number(idLayout, 'g', QLocale::FloatingPointShortest);
}

QString TextoDoErro(const std::exception& erro) {
    // The types that carry a QString are tried first, so their text is returned as it was stored.
    // Only the remaining errors go through what(), read as UTF-8.
    if (const auto* layout = dynamic_cast<const LayoutError*>(&erro))
        return layout->message();
    if (const auto* impressora = dynamic_cast<const PrintError*>(&erro))
        return impressora->message();
    if (const auto* banco = dynamic_cast<const db::DatabaseError*>(&erro))
        return banco->message();
    return QString::fromUtf8(erro.what());
}

void TParametrosEtiquetaList::Add(TParametrosEtiqueta parametro) {
    // Names are not checked for duplicates. GetParam stops at the first match, so a second entry
    // with the same name is never bound.
    itens_.push_back(std::move(parametro));
}

const TParametrosEtiqueta& TParametrosEtiquetaList::Get(int index) const {
    // An index outside the list throws std::out_of_range. A negative one does too, because -1
    // becomes the largest size_t.
    return itens_.at(static_cast<size_t>(index));
}

const TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& nome) const {
    for (const TParametrosEtiqueta& p : itens_) {
        // The address is that of an element inside the vector, so a later Add may invalidate it;
        // use the pointer before the list grows.
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

QString PreencheModeloEtiqueta(const QString& modelo, const db::Query& linha) {
    const ModeloCortado& cortado = modeloCortado(modelo, linha);
    std::vector<ZplPiece> pecas;
    pecas.reserve(cortado.size());
    for (const PecaModelo& peca : cortado) {
        if (peca.coluna < 0) {
            pecas.push_back({peca.texto, false});
            continue;
        }
        const QString valor = linha.field(peca.coluna).asString();
        pecas.push_back({peca.unicode ? session::HexParaTextoUnicode(valor) : valor, true});
    }
    QString texto;
    for (const ZplPiece& peca : protectZplValues(std::move(pecas)))
        texto += peca.text;
    return texto;
}

bool TParametrosEtiquetaList::ImprimeEtiquetaLayout(db::Database& database, const QString& porta,
                                                    const QString& sql, const QString& resolucaoPedida,
                                                    double idLayout, const EnvioEtiqueta* envio) const {
    const QString resolucao = resolucaoPedida.isEmpty() ? ResolucaoDaEstacao(database) : resolucaoPedida;

    db::Query layout(database);
    layout.setSql(
        QStringLiteral("SELECT SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI "
                       "FROM NORDA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP "
                       "AND NOVO_LAYOUT = 1"));
    layout.paramByName(QStringLiteral("ID_LAYOUT_EXP")).setValue(idLayout);
    layout.open();
    if (layout.eof())
        throw LayoutError(QStringLiteral("Layout Etiqueta (") + ChaveLayout(idLayout) +
                          QStringLiteral(") não localizado. Por favor verifique."));
    if (layout.value(QStringLiteral("SQL")).toString().trimmed().isEmpty())
        throw LayoutError(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + ChaveLayout(idLayout) +
                          QStringLiteral(") está vazio. Por favor verifique."));
    const Modelo* modelo = modeloDaResolucao(resolucao);
    // An unknown code would leave the template empty: nothing printed, yet reported as printed.
    if (!modelo)
        throw LayoutError(QStringLiteral("Resolução de impressora (") + resolucao +
                          QStringLiteral(") inválida para o Layout Etiqueta (") + ChaveLayout(idLayout) +
                          QStringLiteral("). Por favor verifique."));
    const QString textoModelo = layout.value(QString::fromLatin1(modelo->coluna)).toString();
    if (textoModelo.trimmed().isEmpty())
        throw LayoutError(QStringLiteral("O campo Código ZPL ") + QString::fromLatin1(modelo->rotulo) +
                          QStringLiteral(" do Layout Etiqueta (") + ChaveLayout(idLayout) +
                          QStringLiteral(") está vazio. Por favor verifique."));

    db::Query dados(database);
    dados.setSql(sql.trimmed().isEmpty() ? layout.value(QStringLiteral("SQL")).toString() : sql);
    for (const db::Param& p : dados.params()) {
        if (!GetParam(p.name()))
            throw LayoutError(QStringLiteral("Parâmetro (") + p.name() +
                              QStringLiteral(") informado no SQL do Layout de Etiqueta (") +
                              ChaveLayout(idLayout) +
                              QStringLiteral(") não previsto na Rotina de Impressão"));
    }
    for (db::Param& p : dados.params()) {
        const TParametrosEtiqueta* valor = GetParam(p.name());
        if (!valor)
            throw LayoutError(
                QStringLiteral("O parâmetro [") + p.name() +
                QStringLiteral("] não foi declarado na lista de parâmetros. Por favor verifique."));
        try {
            // Converted here, not when the query runs, so a bad value names its parameter.
            const QVariant convertido = db::coerceToType(valor->valor, valor->tipoDados, p.name());
            p.setDataType(valor->tipoDados);
            p.setValue(convertido);
        } catch (const db::DatabaseError&) {
            throw LayoutError(QStringLiteral("Atenção Problemas no parâmetro ") + p.name() +
                              QStringLiteral(" com valor ") + valor->valor.toString() +
                              QStringLiteral(" e tipo de dados ") + QString::number(int(valor->tipoDados)));
        }
    }
    dados.open();
    QStringList etiquetas;
    for (; !dados.eof(); dados.next()) {
        // A label that filled to nothing would send nothing and still count as printed.
        QString etiqueta = PreencheModeloEtiqueta(textoModelo, dados);
        if (!etiqueta.trimmed().isEmpty())
            etiquetas.append(std::move(etiqueta));
    }
    // No label out is not a printed label: the box it was for must not stay as if it had one.
    if (etiquetas.isEmpty())
        throw SemDadosError(MensagemSemDados(ChaveLayout(idLayout), dados));
    for (const QString& etiqueta : etiquetas) {
        avisaAntes(envio);
        EnviaImpressora(etiqueta, porta);
        db::Transaction::run(database, [&] {
            session::RegistraUtilizacaoLayout(database, idLayout);
            avisaSaiu(envio);
        });
    }
    return true;
}

QString MensagemSemDados(const QString& chaveLayout, const db::Query& consulta) {
    QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") + chaveLayout +
                    QStringLiteral(") ! Parametros: ");
    for (const db::Param& p : consulta.params())
        texto += p.name() + QStringLiteral(" = ") + p.asString() + u'\n';
    return texto + QStringLiteral("Total parametros: ") + QString::number(consulta.paramCount());
}

}  // namespace labels
