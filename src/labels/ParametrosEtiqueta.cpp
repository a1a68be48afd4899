// The standard parameter vocabulary of label layouts.
#include "labels/ParametrosEtiqueta.h"

#include "db/Database.h"
#include "db/Param.h"
#include "db/Query.h"
#include "session/SharedRoutines.h"

namespace labels {
namespace {

// Turns a layout's parameter names into typed values taken from one label record. A template run
// would pass its statement to ParametrosDoSql for the names and hand those to
// MontaParametrosEtiqueta, which asks ParametroPadrao for each name not yet in the list. Most
// values are plain fields of the record; the machine and company names may query the database or
// the session, and only when they are asked for. A known name without a value still yields a
// parameter, holding a null variant, while an unknown name yields no parameter at all.
QVariant nuloSeVazio(const QString& texto) {
    // Only a null QString becomes a null variant; an empty but non-null one is passed on as text.
    return texto.isNull() ? QVariant() : QVariant(texto);
}

QVariant data(const QDateTime& valor) {
    // An invalid date becomes a plain null variant, so the parameter carries no value instead of
    // an invalid QDateTime.
    return valor.isValid() ? QVariant(valor) : QVariant();
}

// Finds the scale settings row whose station is this terminal and returns its id. A terminal
// without a row gives a null variant, and with several rows the first one fetched wins.
QVariant maquina(db::Database& database) {
    db::Query q(database);
    q.setSql(
        QStringLiteral("SELECT ID_PARAMETRO_BALANCA FROM NORDA_PCP.PARAMETRO_BALANCA "
                       "WHERE UPPER(ESTACAO) = :ESTACAO"));
    // The statement upper-cases the column, so the terminal name must be upper-cased too or a
    // mixed-case name would never match.
    q.paramByName(QStringLiteral("ESTACAO")).setAsString(session::NomeTerminal().toUpper());
    q.open();
    return q.eof() ? QVariant() : q.value(QStringLiteral("ID_PARAMETRO_BALANCA"));
}

// The company of the label: the production line's when there is a line, else the record's.
QVariant empresa(db::Database& database, const TEtiqueta& e, UsoParametros uso) {
    QVariant codigo;
    if (e.idLinhaProducao != 0)
        codigo = session::BuscaValorCampo(database, QStringLiteral("NORDA_PCP.LINHA_PRODUCAO"),
                                          QStringLiteral("CODIGO_EMPRESA"),
                                          QStringLiteral("ID_LINHA_PRODUCAO"), {}, e.idLinhaProducao);
    else
        codigo = e.codigoEmpresa;
    if (uso == UsoParametros::Fixo && codigo.toString().trimmed().isEmpty())
        codigo = e.codigoEmpresa;
    return codigo;
}

TParametrosEtiqueta p(const QString& nome, QVariant valor, db::FieldType tipo) {
    return TParametrosEtiqueta{nome, std::move(valor), tipo};
}

}  // namespace

std::optional<TParametrosEtiqueta> ParametroPadrao(db::Database& database, const TEtiqueta& e,
                                                   const QString& nomeDado, UsoParametros uso,
                                                   int quantidadeInternas) {
    using namespace db;
    // The comparisons below are all against upper-case literals, and the parameter returned
    // carries this upper-case name rather than the caller's spelling.
    const QString nome = nomeDado.toUpper();
    const bool modelo = uso == UsoParametros::Modelo;
    if (nome == u"ID_LOTE_ENTRADA")
        return p(nome, e.idLoteEntrada, ftFloat);
    if (nome == u"NUMERO_CAIXA")
        return p(nome, nuloSeVazio(e.numeroCaixa), ftString);
    if (nome == u"ID_IDIOMA")
        return p(nome, e.idIdioma, ftFloat);
    if (nome == u"MAQUINA")
        return p(nome, maquina(database), ftString);
    if (nome == u"DATA_IMPRESSA")
        return p(nome, data(e.dataImpressa), ftDateTime);
    if (nome == u"DATA_PRODUCAO" || nome == u"DATA")
        return p(nome, data(e.dataProducao), ftDateTime);
    if (nome == u"PESO" || nome == u"PESO_LIQUIDO")
        return p(nome, e.pesoLiquido, ftFloat);
    if (nome == u"NUMERO_LOTE")
        return p(nome, e.numeroLote, ftFloat);
    if (nome == u"DATA_VALIDADE") {
        if (modelo)
            return p(nome, data(e.dataValidade), ftDateTime);
        // Fixed layouts get the start of the expiry day: an expiry at 14:30 loses its time here
        // but keeps it in a template layout.
        return p(nome, e.dataValidade.isValid() ? QVariant(e.dataValidade.date().startOfDay()) : QVariant(),
                 ftDateTime);
    }
    if (nome == u"QUANTIDADE")
        return p(nome, e.qtdPC, ftFloat);
    if (nome == u"CODIGO_PRODUTO")
        return p(nome, nuloSeVazio(e.codigoProduto), ftString);
    if (nome == u"TARA_CAIXA")
        return p(nome, e.taraCaixa, ftFloat);
    if (nome == u"TARA_EMBALAGEM")
        return p(nome, e.taraEmbalagem, ftFloat);
    if (nome == u"PESO_BRUTO")
        return p(nome, e.pesoBruto, ftFloat);
    if (nome == u"SEQUENCIAL_PRODUTO")
        return p(nome, e.sequencialProduto, ftFloat);
    if (nome == u"CODIGO_EMPRESA")
        return p(nome, empresa(database, e, uso), ftFloat);
    // The field type follows the case as well as the value: text for the product code, float for
    // the company.
    if (nome == u"EMPRESA") {
        // Internal labels of template layouts carry the product under this name.
        if (modelo && e.etiquetaInterna)
            return p(nome, nuloSeVazio(e.codigoProduto), ftString);
        return p(nome, empresa(database, e, uso), ftFloat);
    }
    if (nome == u"CLIENTE")
        return p(nome, e.codigoCliente, ftFloat);
    if (nome == u"CODIGO_FABRICA")
        return p(nome, nuloSeVazio(e.codigoFabricaCodBar), ftString);
    if (nome == u"PRODUTO_SIMILAR")
        return p(nome, e.codigoProdutoSimilar, ftString);
    if (nome == u"SEQUENCIAL_PRODUTO_SIMILAR")
        return p(nome, e.sequencialProdutoSimilar, ftFloat);
    if (nome == u"ID_CARCACA_PESAGEM")
        return p(nome, e.idCarcacaPesagem, ftFloat);
    if (nome == u"CRACHA")
        return p(nome, nuloSeVazio(e.cracha), ftString);
    if (nome == u"DATA_ABATE")
        return p(nome, e.dataAbate, ftDateTime);
    if (nome == u"EMPRESA_CONECTADA")
        return p(nome, session::RetornaEmpresa(database), ftFloat);
    if (nome == u"ID_PALLET")
        return p(nome, e.idPallet, ftFloat);
    if (nome == u"ID_GANCHEIRA")
        return p(nome, e.idGancheira, ftFloat);
    if (nome == u"BANDA")
        return p(nome, e.banda, ftInteger);
    // Names tested below this point exist for template layouts only. A name added above it becomes
    // available to fixed layouts too.
    if (!modelo)
        return std::nullopt;
    if (nome == u"RASTREABILIDADE")
        return p(nome, nuloSeVazio(e.rastreabilidade), ftString);
    if (nome == u"ID_TABELA_PCP")
        return p(nome, e.idTabelaPcp, ftFloat);
    if (nome == u"ID_ITEM_TABELA_PCP")
        return p(nome, e.idItemTabelaPcp, ftFloat);
    // The last names need both a template layout and an internal label; REPRESENTANTE on an
    // ordinary label therefore returns nothing.
    if (!e.etiquetaInterna)
        return std::nullopt;
    if (nome == u"REPRESENTANTE" || nome == u"QUANTIDADE_ETIQUETAS")
        return p(nome, quantidadeInternas, ftInteger);
    if (nome == u"CODIGO_BARRA")
        return p(nome, nuloSeVazio(e.codigoBarrasEtiquetaInterna), ftString);
    return std::nullopt;
}

TParametrosEtiquetaList MontaParametrosEtiqueta(db::Database& database, const TEtiqueta& etiqueta,
                                                const QStringList& nomesDoSql, int quantidadeInternas,
                                                const QList<QPair<QString, QString>>& adicionais) {
    TParametrosEtiquetaList lista;
    for (const QString& nome : nomesDoSql) {
        // Tested before ParametroPadrao runs, so a name already in the list does not repeat its
        // database lookup.
        if (lista.GetParam(nome))
            continue;
        if (auto parametro =
                ParametroPadrao(database, etiqueta, nome, UsoParametros::Modelo, quantidadeInternas))
            lista.Add(std::move(*parametro));
    }
    // Added after the standard ones and always as text. A name the vocabulary does not know was
    // skipped above, so this is where the caller can supply it.
    for (const auto& [nome, valor] : adicionais)
        lista.Add(TParametrosEtiqueta{nome, valor, db::ftString});
    return lista;
}

QStringList ParametrosDoSql(const QString& sql) {
    // Parsed by the data layer's own scanner, so names in literals and comments do not count.
    db::Query q(QString{});
    // The statement is set only to have its parameters listed; it is never opened.
    q.setSql(sql);
    QStringList nomes;
    for (const db::Param& parametro : q.params()) {
        // Names differing only in case count as one and the first spelling stays: Peso, DATA, PESO
        // gives Peso, DATA.
        if (!nomes.contains(parametro.name(), Qt::CaseInsensitive))
            nomes << parametro.name();
    }
    return nomes;
}

}  // namespace labels
