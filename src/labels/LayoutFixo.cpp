// Fixed layouts: the select list built from the layout's fields, the label file in the user's
// private folder, the lines grouped by record, the sending, and the undo of a failed label.
#include "labels/LayoutFixo.h"

#include "db/Database.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/DesfazEtiqueta.h"
#include "labels/ParametrosEtiqueta.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/Windows1252.h"
#include "labels/ZplFields.h"
#include "session/SharedRoutines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace labels {
namespace {

// Ends a refused box number, an inactive layout and a run out of free file names alike;
// ImprimeLayoutFixo puts it at the end of its error message.
const QString kOperacaoAbortada = QStringLiteral("Operation aborted");

// A null flag counts as off, and so does every number other than 1.
bool ligado(const QVariant& flag) {
    return !flag.isNull() && flag.toDouble() == 1;
}

// Doubling each apostrophe keeps layout text inside its literal: D'Oeste becomes 'D''Oeste'.
QString literal(const QString& texto) {
    return u'\'' + QString(texto).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A quoted name is matched by exact case in the database, so callers pass the name the data query
// reports, not the spelling typed in the layout.
QString identificador(const QString& nome) {
    return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A whole number of the layout as statement text; nothing when it is not one within [0, maximo].
std::optional<QString> numeroInteiro(const QVariant& valor, double maximo, bool trunca) {
    bool ok = false;
    double d = valor.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    if (trunca)
        d = std::trunc(d);  // as the database takes a pad width
    // The upper limit also keeps the cast to qint64 in range. With trunca, 10.7 has already become
    // 10 and passes; without it, 10.7 is refused here.
    if (d != std::trunc(d) || d < 0 || d > maximo)
        return std::nullopt;
    return QString::number(static_cast<qint64>(d));
}

// The record's column name: "X" + ordem (a record without ordem gives "X", as the layouts had it).
QString apelido(const RegistroLayout& registro) {
    if (registro.ordem.isNull())
        return QStringLiteral("X");
    // The name goes into the statement unquoted, so only plain digits may follow the X: ordem 3
    // gives X3, while 2.5 or -1 throws.
    const auto ordem = numeroInteiro(registro.ordem, 999999999, false);
    if (!ordem)
        throw LayoutError(QStringLiteral("Ordem de registro inválida no layout: ") +
                          registro.ordem.toString());
    return u'X' + *ordem;
}

// The reference points into `colunas` and is good only while that vector lives unchanged.
const db::Column& colunaDados(const std::vector<db::Column>& colunas, const QString& nome) {
    for (const db::Column& c : colunas) {
        if (c.name.compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    }
    throw LayoutError(QStringLiteral("A coluna ") + nome + QStringLiteral(" não existe no SQL do layout."));
}

// A box number that would lead the label file out of the work folder, or name no file, is refused.
bool nomeDeArquivoValido(const QString& numeroCaixa) {
    // The null character is refused because open() takes a C string and would end the name there.
    return !numeroCaixa.isEmpty() && !numeroCaixa.startsWith(u'.') && !numeroCaixa.contains(u'/') &&
           !numeroCaixa.contains(u'\\') && !numeroCaixa.contains(QChar(0));
}

// The label file: created exclusively in the work folder, so no two runs and no planted link can
// share it, and removed however the label ends.
class ArquivoEtiqueta {
public:
    ArquivoEtiqueta(const QString& pasta, const QString& numeroCaixa) {
        if (!nomeDeArquivoValido(numeroCaixa))
            throw LayoutError(kOperacaoAbortada);
        const QString base = pasta + QStringLiteral("etiqueta_") + numeroCaixa;
        QString nome = base;
        for (int tentativa = 0;; ++tentativa) {
            // With O_EXCL an existing name fails with EEXIST instead of being opened, which is
            // what drives the retry below. Mode 0600 keeps the label readable by this user alone.
            const int fd = ::open(QFile::encodeName(nome).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                caminho_ = nome;
                // AutoCloseHandle hands the descriptor over to arquivo_, so closing the QFile
                // closes it. When open() fails nothing has been handed over, and it is closed by
                // hand.
                if (!arquivo_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                    ::close(fd);
                    throw LayoutError(arquivo_.errorString());
                }
                return;
            }
            // Only a taken name is worth another try; a missing folder or a full disk would fail
            // the same way under any name.
            if (errno != EEXIST)
                throw LayoutError(QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + nome);
            // Counting starts at 0, so this gives up after the twelfth taken name.
            if (tentativa == 11)
                throw LayoutError(kOperacaoAbortada);
            // Built from `base`, not from the last name tried, so a new time replaces the old one
            // instead of being added after it.
            nome = base + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
        }
    }
    // Closing again after fecha() does nothing, so this serves both a finished label and one
    // abandoned halfway.
    ~ArquivoEtiqueta() {
        arquivo_.close();
        QFile::remove(caminho_);
    }
    // A copy would delete the same file a second time, perhaps while the other object still needs
    // it. The optional in ImprimeLayoutFixo therefore builds the object in place.
    ArquivoEtiqueta(const ArquivoEtiqueta&) = delete;
    ArquivoEtiqueta& operator=(const ArquivoEtiqueta&) = delete;

    void escreveLinha(const QString& linha) {
        if (arquivo_.write(toWindows1252(linha) + "\r\n") < 0)
            throw LayoutError(arquivo_.errorString());
    }
    // QFile buffers its writes, so a full disk may show only at the flush. The sending routines
    // get just the path, so the content must be complete on disk before caminho() is handed to
    // them.
    void fecha() {
        if (!arquivo_.flush())
            throw LayoutError(arquivo_.errorString());
        arquivo_.close();
    }
    const QString& caminho() const { return caminho_; }

private:
    QFile arquivo_;
    QString caminho_;
};

// Declares the data query's parameters that the label's vocabulary knows; the others stay unset,
// and the query refuses to run.
void defineParametros(db::Database& database, const TEtiqueta& etiqueta, db::Query& q) {
    // Called for the data query and again for the select built around it, because that select
    // repeats the data query's text along with its parameters.
    for (db::Param& p : q.params()) {
        const auto parametro = ParametroPadrao(database, etiqueta, p.name(), UsoParametros::Fixo);
        if (!parametro)
            continue;
        p.setDataType(parametro->tipoDados);
        p.setValue(db::coerceToType(parametro->valor, parametro->tipoDados, p.name()));
    }
}

// The three vectors run in parallel and share the column index of the final select: entry i
// describes column i. Whoever adds an expression must add to all three.
struct CamposLayout {
    QString lista;                // the select list
    std::vector<QString> grupos;  // per expression: the record it came from (its line)
    std::vector<bool> hexa;       // per expression: Unicode text carried in hexadecimal
    std::vector<bool> dado;       // per expression: a data column's value, not the layout's text
    bool unicode = false;         // some field of the layout is a Unicode field
};

CamposLayout leCampos(db::Database& database, double idLayout, const std::vector<db::Column>& colunas) {
    db::Query q(database);
    // The order matters: ImprimeLayoutFixo starts a new line where the record name changes between
    // neighbouring columns, so the fields of a record must come together. Records with the same
    // ORDEM share a name, and neighbours among them share a line.
    q.setSql(QStringList{
        QStringLiteral("SELECT r.ORDEM ORDEM_REGISTRO, r.FIXO, l.NOME, l.TIPO, l.FORMATO, l.TAMANHO,"),
        QStringLiteral("       l.CONTEUDO, l.ELIMINA_ESPACO_VAZIO"),
        QStringLiteral("  FROM NORDA_VEN.LAYOUT_EXP_CAMPO l"),
        QStringLiteral("  JOIN NORDA_VEN.LAYOUT_EXP_REGISTRO r"),
        QStringLiteral("    ON r.ID_LAYOUT_EXP_REGISTRO = l.ID_LAYOUT_EXP_REGISTRO"),
        QStringLiteral(" WHERE r.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"),
        QStringLiteral(" ORDER BY r.ORDEM, r.ID_LAYOUT_EXP_REGISTRO, l.ORDEM"),
    });
    q.paramByName(QStringLiteral("ID_LAYOUT_EXP")).setAsFloat(idLayout);
    q.open();
    CamposLayout campos;
    for (; !q.eof(); q.next()) {
        const RegistroLayout registro{q.value(QStringLiteral("ORDEM_REGISTRO")),
                                      q.value(QStringLiteral("FIXO"))};
        const CampoLayout campo{q.value(QStringLiteral("NOME")).toString(),
                                q.value(QStringLiteral("TIPO")).toString().trimmed(),
                                q.value(QStringLiteral("FORMATO")),
                                q.value(QStringLiteral("TAMANHO")),
                                q.value(QStringLiteral("CONTEUDO")).toString(),
                                q.value(QStringLiteral("ELIMINA_ESPACO_VAZIO"))};
        const bool hexa = campo.tipo == u"U";
        // Set before the check for columns that are not printed, so a "U" field that ends up left
        // out still switches the whole label to Unicode mode.
        campos.unicode = campos.unicode || hexa;
        const QString lista = MontaCamposLayout(campos.lista, registro, campo, colunas);
        // MontaCamposLayout only ever appends, so an equal length means that nothing was added.
        // Skipping here keeps the vectors in step with the select list.
        if (lista.size() == campos.lista.size())
            continue;  // a column that is not printed
        campos.lista = lista;
        // Remembered here rather than read back from the column names, which a data layer may
        // or may not make unique.
        campos.grupos.push_back(apelido(registro));
        campos.hexa.push_back(hexa);
        campos.dado.push_back(campo.tipo == u"V" || hexa);
    }
    return campos;
}

}  // namespace

QString MontaCamposLayout(const QString& lista, const RegistroLayout& registro, const CampoLayout& campo,
                          const std::vector<db::Column>& colunas) {
    const bool fixo = ligado(registro.fixo);
    const bool elimina = ligado(campo.eliminaEspacoVazio);
    const bool coluna = campo.tipo == u"V" || campo.tipo == u"U";
    // Evaluated only when a field is really padded, so an unusable TAMANHO does no harm in a
    // trimmed field or in a record that is not fixed-width.
    auto largura = [&] {
        const auto t = numeroInteiro(campo.tamanho, 32767, true);
        if (!t)
            throw LayoutError(QStringLiteral("Tamanho inválido no campo ") + campo.nome +
                              QStringLiteral(" do layout: ") + campo.tamanho.toString());
        return *t;
    };
    // Trimming wins over padding, and a field with neither is left as it is. RPAD both fills and
    // cuts: with width 5, 'AB' gets three blanks and 'ABCDEFG' becomes 'ABCDE'.
    auto ajusta = [&](const QString& valor, const QString& paraPreencher) {
        if (elimina)
            return QStringLiteral("TRIM(") + valor + u')';
        if (fixo)
            return QStringLiteral("RPAD(") + paraPreencher + QStringLiteral(", ") + largura() + u')';
        return valor;
    };

    QString expressao;
    if (!coluna) {
        const QString texto = literal(campo.conteudo);
        expressao = ajusta(texto, texto);
    } else {
        const db::Column& c = colunaDados(colunas, campo.conteudo);
        const QString nome = identificador(c.name);
        const QString formato = literal(campo.formato.toString());
        switch (c.type) {
            case db::ftInteger:
            case db::ftFloat: {
                // The first NLS character is the decimal sign and the second the group separator,
                // so with format 9G999D0 the value 1234.5 prints as 1.234,5 whatever the session's
                // settings.
                const QString numero = QStringLiteral("TO_CHAR(") + nome + QStringLiteral(", ") + formato +
                                       QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')");
                // TO_CHAR leaves a leading blank for the sign. It is trimmed before padding so
                // that the number starts at the field's first position; without padding or
                // trimming the blank stays.
                expressao = ajusta(numero, QStringLiteral("TRIM(") + numero + u')');
                break;
            }
            case db::ftDateTime: {
                const QString data =
                    QStringLiteral("TO_CHAR(") + nome + QStringLiteral(", ") + formato + u')';
                expressao = ajusta(data, data);
                break;
            }
            case db::ftString:
            case db::ftMemo:
                expressao = ajusta(nome, nome);
                break;
            // The unchanged list is the sign to leCampos that this column has no expression.
            default:
                return lista;
        }
    }
    // Fields of one record get the same alias, so the result has to be read by position, not by
    // name. A text field and a number field of record 1 both end in AS X1; a "U" field there ends
    // in AS X1UNICODE.
    expressao += QStringLiteral(" AS ") + apelido(registro);
    if (campo.tipo == u"U")
        expressao += QStringLiteral("UNICODE");
    return lista.isEmpty() ? QStringLiteral("SELECT ") + expressao
                           : lista + QStringLiteral(", \n") + expressao;
}

QString PastaEtiquetas() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored, since the folder would then depend on the current
    // directory. The user id in the fallback name keeps users of one temporary folder apart.
    const QString pasta = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                              ? runtime + QStringLiteral("/norda")
                              : QDir::tempPath() + QStringLiteral("/norda-") + QString::number(::geteuid());
    const QByteArray caminho = QFile::encodeName(pasta);
    // An existing folder is no error here; the checks below decide whether it can be used.
    if (::mkdir(caminho.constData(), 0700) != 0 && errno != EEXIST)
        throw LayoutError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
    struct stat info {};
    // lstat: in a shared temporary folder another user may have planted a link or a folder there.
    if (::lstat(caminho.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw LayoutError(
            QStringLiteral("A pasta de trabalho \"%1\" não é uma pasta do usuário.").arg(pasta));
    // mkdir does not change a folder that already existed, so its mode may be wider: 0755 & 077
    // leaves 055, and the folder is narrowed to 0700. The owner is checked first.
    if ((info.st_mode & 077) != 0 && ::chmod(caminho.constData(), 0700) != 0)
        throw LayoutError(QStringLiteral("Não foi possível proteger a pasta \"%1\".").arg(pasta));
    // The closing slash is needed, because ArquivoEtiqueta joins the file name straight onto this
    // text.
    return pasta + u'/';
}

bool ImprimeLayoutFixo(db::Database& database, const TEtiqueta& etiqueta, const CabecalhoLayout& cabecalho,
                       const MessageSink& mostra, const EnvioEtiqueta* envio, bool desfazAoFalhar) {
    // Used only outside the try block, so an error of the undo itself goes to the caller and is
    // not taken for a layout failure.
    auto desfaz = [&](const QString& motivo) {
        if (desfazAoFalhar)
            DesfazEtiqueta(database, undoFlags(etiqueta), motivo);
    };
    const QString chaveLayout = ChaveLayout(cabecalho.idLayoutExp);
    std::optional<ArquivoEtiqueta> arquivo;
    bool unicode = false;
    bool arquivoCompleto = false;
    bool impresso = false;
    QString semDados;  // the message of a data query without rows

    try {
        // Comes first so that a refused box number or an unusable folder ends the label before any
        // of its queries run.
        arquivo.emplace(PastaEtiquetas(), etiqueta.numeroCaixa);
        // Only an explicit 0 makes a layout inactive; a null ATIVO prints. The throw leads to the
        // catch below, so the operator sees a second message and the label is undone with "03-".
        if (!cabecalho.ativo.isNull() && cabecalho.ativo.toDouble() == 0) {
            mostra(QStringLiteral("O Layout Informado(") + chaveLayout +
                       QStringLiteral(") encontra-se inativo! Por favor, verifique!"),
                   20);
            throw LayoutError(kOperacaoAbortada);
        }

        const QString fixa = etiqueta.sqlFixaImpressao.trimmed();
        const QString sqlDados = fixa.isEmpty() ? cabecalho.sql : fixa;
        // Opened for its column names and types, which decide each field's expression. The rows
        // that are printed come from `saida`, which wraps the same statement as a subquery.
        db::Query dados(database);
        dados.setSql(sqlDados);
        defineParametros(database, etiqueta, dados);
        dados.open();

        CamposLayout campos = leCampos(database, cabecalho.idLayoutExp, dados.columns());
        unicode = campos.unicode;
        // The line break keeps a trailing comment of the data query off the closing parenthesis.
        db::Query saida(database);
        // Without a printable field the select list would be empty. One null column stands in,
        // with an entry in each vector, so every data row gives one blank line.
        if (campos.grupos.empty()) {
            saida.setSql(QStringLiteral("SELECT NULL LINHA FROM (") + sqlDados + QStringLiteral("\n)"));
            campos.grupos.push_back(QStringLiteral("LINHA"));
            campos.hexa.push_back(false);
            campos.dado.push_back(false);
        } else {
            saida.setSql(campos.lista + QStringLiteral("   FROM (") + sqlDados + QStringLiteral("\n)"));
        }
        defineParametros(database, etiqueta, saida);
        saida.open();
        // The loop below uses the column number as an index into the vectors of `campos`, so a
        // different count would read past their end.
        if (saida.fieldCount() != static_cast<int>(campos.grupos.size()))
            throw LayoutError(QStringLiteral("O SQL do layout não deu as colunas dos campos."));

        if (saida.isEmpty()) {
            semDados = MensagemSemDados(chaveLayout, saida);
        } else {
            QString texto;  // Unicode mode: the whole label
            for (; !saida.eof(); saida.next()) {
                // The row's constant fields are the layout's text; its data columns are values,
                // which a ZPL layout may only ever print as field data.
                std::vector<ZplPiece> pecas;
                for (int i = 0; i < saida.fieldCount(); ++i) {
                    const QString valor = saida.field(i).asString();
                    const size_t coluna = static_cast<size_t>(i);
                    pecas.push_back({campos.hexa[coluna] ? session::HexParaTextoUnicode(valor) : valor,
                                     campos.dado[coluna]});
                }
                // Decided on the whole row, after hexadecimal values are decoded, because the
                // layout's constants and the data values have to be seen together.
                if (layoutIsZpl(pecas))
                    pecas = protectZplValues(std::move(pecas));
                QString pendente;
                // With groups X1, X1, X2 and values A, B, C, the lines are "AB" and "C". In
                // Unicode mode the values are simply joined, across rows too, with no line breaks
                // added.
                for (size_t coluna = 0; coluna < pecas.size(); ++coluna) {
                    const QString& valor = pecas[coluna].text;
                    if (unicode) {
                        texto += valor;
                    } else if (coluna > 0 && campos.grupos[coluna] != campos.grupos[coluna - 1]) {
                        arquivo->escreveLinha(pendente.trimmed());
                        pendente = valor;
                    } else {
                        pendente += valor;
                    }
                }
                // No change of group follows the last record of a row, so its line is written
                // here.
                if (!unicode)
                    arquivo->escreveLinha(pendente.trimmed());
            }
            if (unicode) {
                arquivo.reset();  // no label file stays behind
                avisaAntes(envio);
                EnviaImpressora(texto, etiqueta.portaImpressora);
                impresso = true;
            } else {
                // Closed inside the try block, so a failed last write counts as a layout failure
                // and the file is not sent.
                arquivo->fecha();
                arquivoCompleto = true;
            }
        }
    } catch (const std::exception& e) {
        // Keeps a label that failed on the way from reaching the sending step below.
        arquivoCompleto = false;
        impresso = false;
        const QString mensagem =
            QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\n") + chaveLayout +
            QStringLiteral(" - ") + cabecalho.descricao + QStringLiteral("!\n\n") + TextoDoErro(e);
        mostra(mensagem, 9);
        desfaz(QStringLiteral("03-") + mensagem);
    }
    // An empty result is reported outside the try block so that it gets its own "02-" reason
    // rather than the "03-" of a layout failure.
    if (!semDados.isEmpty()) {
        mostra(semDados, 20);
        desfaz(QStringLiteral("02-") + semDados);
    }
    // Only the Unicode path can have set this by now; a label file is announced further down, once
    // it has been sent.
    if (impresso)
        avisaSaiu(envio);

    // Runs whether or not the label printed, and before a label file is sent; an error here leaves
    // that file unsent.
    if (cabecalho.idLayoutExp != 0)
        session::RegistraUtilizacaoLayout(database, cabecalho.idLayoutExp);

    if (arquivoCompleto) {
        avisaAntes(envio);
        // The two routines report differently: the spooler fails with a nonzero result, the port
        // with true.
        const bool falhou = etiqueta.usaSpoolImpressora
                                ? ImprimeArquivoSpooler(arquivo->caminho(), QString(), mostra) != 0
                                : ImprimeArquivoPorta(arquivo->caminho(), etiqueta.portaImpressora, mostra);
        arquivo.reset();
        if (falhou)
            desfaz(QStringLiteral("04-Falha na impressão"));
        else
            avisaSaiu(envio);
        impresso = !falhou;
    }

    // Marked only once the label came out: a mark on a label that failed would keep the carcass's
    // label from being asked for again.
    if (impresso && etiqueta.setaImpressaoClassificacaoFinalRastreabilidade &&
        !etiqueta.cracha.trimmed().isEmpty())
        MarcaRegistroAbate(database, etiqueta);
    return impresso;
}

void MarcaRegistroAbate(db::Database& database, const TEtiqueta& etiqueta) {
    // The rows of the badge's animal: its first four characters, the slaughter day, the company.
    auto marca = [&](const QString& atribuicoes, const QString& condicao) {
        // Both arguments are pieces of fixed statement text, while the label's values go in as
        // parameters. The returned row count tells the caller whether anything matched.
        db::Query q(database);
        q.setSql(QStringLiteral("UPDATE NORDA_PEC.REGISTRO_ABATE SET ") + atribuicoes +
                 QStringLiteral(" WHERE SUBSTR(CRACHA, 1, 4) = :CRACHA AND DATA_ABATE = :DATA_ABATE"
                                " AND CODIGO_EMPRESA = :CODIGO_EMPRESA") +
                 condicao);
        q.paramByName(QStringLiteral("CRACHA")).setAsString(etiqueta.cracha.left(4));
        db::Param& data = q.paramByName(QStringLiteral("DATA_ABATE"));
        // The type is set before the value so that a missing date is still bound as a date.
        // Comparing with null matches no row, so a label without a slaughter date marks nothing.
        data.setDataType(db::ftDate);
        if (etiqueta.dataAbate.isNull())
            data.clear();
        else
            data.setAsDate(etiqueta.dataAbate.toDate());
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(etiqueta.codigoEmpresa);
        // Only the second-copy statement names USUARIO, so the user is looked up for that one
        // alone.
        if (db::Param* usuario = q.findParam(QStringLiteral("USUARIO")))
            usuario->setAsString(session::RetornaUsuarioBanco(database).trimmed());
        q.execSQL();
        return q.rowsAffected();
    };
    db::Transaction::run(database, [&] {
        // The return leaves only the lambda, and the transaction then ends normally. When no row
        // was already printed, the count is 0 and the copy is marked as a first print below.
        if (etiqueta.seta2ViaImpressa &&
            marca(QStringLiteral("SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = :USUARIO"),
                  QStringLiteral(" AND IMPRIMIU = 1")) > 0)
            return;
        marca(QStringLiteral("IMPRIMIU = 1"), QString());
    });
}

}  // namespace labels
