// The "Pallet Manual" report, painted with QPainter so that each page carries the pallet's header
// and the footer whatever the printer (the preview, a printer queue, a PDF file).
#include "pallets/RelatorioPalletManual.h"

#include "db/Query.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace pallets {
namespace {

const QString kPeso = QStringLiteral("#,0.000;-#,0.000");

QString texto(const db::Query& q, const char* column) {
    if (!q.active() || q.isEmpty())
        return {};
    const db::Field& field = q.fieldByName(QString::fromLatin1(column));
    return field.isNull() ? QString() : field.asString();
}

QString peso(const db::Query& q, const char* column) {
    const bool temValor = q.active() && !q.isEmpty();
    return platform::formatFloat(kPeso, temValor ? q.fieldByName(QString::fromLatin1(column)).asFloat() : 0);
}

// Column titles and their share of the page width.
struct Coluna {
    const char* titulo;
    double largura;
    bool direita;
};
constexpr Coluna kColunas[] = {
    {"Código", 0.10, false},       {"Produto", 0.30, false},   {"Número de Série", 0.17, false},
    {"Peso", 0.10, true},          {"Quantidade", 0.10, true}, {"Almoxarifado", 0.11, true},
    {"Data Produção", 0.12, true},
};

QStringList celulas(const RelatorioPalletManual::Caixa& c) {
    return {c.codigo, c.produto, c.numeroSerie, c.peso, c.quantidade, c.almoxarifado, c.dataProducao};
}

// Paints one page in device pixels of the printer.
class Pagina {
public:
    Pagina(QPainter& p, const QRectF& area, double mm) : p_(p), area_(area), mm_(mm) {}

    // The header; returns the y where the list starts.
    double cabecalho(const RelatorioPalletManual& r) {
        double y = area_.top();
        const double alturaLogo = 18 * mm_;
        if (r.logotipo && !r.logotipo->isNull()) {
            const QSizeF tamanho =
                QSizeF(r.logotipo->size()).scaled(40 * mm_, alturaLogo, Qt::KeepAspectRatio);
            p_.drawImage(QRectF(QPointF(area_.left(), y), tamanho), *r.logotipo);
        }
        p_.setFont(fonte(16, true));
        p_.drawText(QRectF(area_.left(), y, area_.width(), alturaLogo), Qt::AlignCenter,
                    QStringLiteral("Pallet Manual"));
        y += alturaLogo + 2 * mm_;
        const QList<std::pair<QString, QString>> campos{
            {QStringLiteral("Pallet:"), r.pallet},
            {QStringLiteral("Produto:"), r.produto},
            {QStringLiteral("Contrato:"), r.contrato},
            {QStringLiteral("Quantidade Mínima:"), r.quantidadeMinima},
            {QStringLiteral("Quantidade Caixas:"), r.quantidadeCaixas},
            {QStringLiteral("Restante:"), r.restante},
            {QStringLiteral("Cliente:"), r.cliente},
        };
        const double linha = 5 * mm_;
        for (const auto& [rotulo, valor] : campos) {
            p_.setFont(fonte(9, true));
            p_.drawText(QRectF(area_.left(), y, 40 * mm_, linha), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
            p_.setFont(fonte(9, false));
            p_.drawText(QRectF(area_.left() + 40 * mm_, y, area_.width() - 40 * mm_, linha),
                        Qt::AlignLeft | Qt::AlignVCenter, valor);
            y += linha;
        }
        y += 2 * mm_;
        p_.setFont(fonte(8, true));
        linhaDaLista(y, titulos());
        y += linhaLista();
        p_.drawLine(QPointF(area_.left(), y), QPointF(area_.right(), y));
        return y + mm_;
    }

    void rodape(const RelatorioPalletManual& r, int numero) {
        const double y = area_.bottom() - 5 * mm_;
        p_.drawLine(QPointF(area_.left(), y), QPointF(area_.right(), y));
        p_.setFont(fonte(7, false));
        const QRectF faixa(area_.left(), y, area_.width(), 5 * mm_);
        p_.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Norda - Sistemas Corporativos - RB"));
        p_.drawText(faixa, Qt::AlignHCenter | Qt::AlignVCenter,
                    QStringLiteral("Emissão: ") + platform::dateTimeToStr(r.emissao));
        p_.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pag.: %1").arg(numero));
    }

    // Where the list must stop to leave room for the footer.
    double fimDaLista() const { return area_.bottom() - 7 * mm_; }
    double linhaLista() const { return 4.5 * mm_; }

    void linhaDaLista(double y, const QStringList& textos) {
        double x = area_.left();
        for (int i = 0; i < textos.size(); ++i) {
            const double largura = kColunas[i].largura * area_.width();
            const QRectF celula(x + mm_ / 2, y, largura - mm_, linhaLista());
            const QString cabe =
                QFontMetricsF(p_.font(), p_.device()).elidedText(textos[i], Qt::ElideRight, celula.width());
            p_.drawText(celula, (kColunas[i].direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        cabe);
            x += largura;
        }
    }

    QFont fonte(double pontos, bool negrito) const {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        return f;
    }

private:
    static QStringList titulos() {
        QStringList t;
        for (const Coluna& c : kColunas)
            t << QString::fromUtf8(c.titulo);
        return t;
    }

    QPainter& p_;
    QRectF area_;
    double mm_;
};

}  // namespace

RelatorioPalletManual RelatorioPalletManual::de(const db::Query& pallet, db::Query& caixas) {
    RelatorioPalletManual r;
    r.pallet = texto(pallet, "ID_PALLET");
    r.produto = texto(pallet, "PRODUTO");
    r.contrato = texto(pallet, "CONTRATOOV");
    r.quantidadeMinima = texto(pallet, "QUANTIDADE_MINIMA");
    r.quantidadeCaixas = texto(pallet, "QUANTIDADE_CAIXAS");
    r.restante = texto(pallet, "RESTANTE");
    r.cliente = texto(pallet, "CLIENTE");
    r.pesoTotal = peso(caixas, "PESO_TOTAL");
    r.pesoMedio = peso(caixas, "PESO_MEDIO");
    r.quantidadeTotal = texto(caixas, "QUANTIDADE_TOTAL");
    if (r.quantidadeTotal.isEmpty())
        r.quantidadeTotal = QStringLiteral("0");
    if (!caixas.active())
        return r;
    for (caixas.first(); !caixas.eof(); caixas.next()) {
        const db::Field& data = caixas.fieldByName(QStringLiteral("DATA_PRODUCAO"));
        r.caixas.append({texto(caixas, "CODIGO_PRODUTO"), texto(caixas, "DESCRICAO"),
                         texto(caixas, "NUMERO_CAIXA"), peso(caixas, "PESO"), texto(caixas, "QUANTIDADE"),
                         texto(caixas, "CODIGO_ALMOXARIFADO"),
                         data.isNull() ? QString() : platform::dateToStr(data.asDateTime())});
    }
    caixas.first();
    return r;
}

void imprimeRelatorioPalletManual(QPrinter& printer, const RelatorioPalletManual& relatorio) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(QStringLiteral("Pallet Manual"));
    QPainter painter(&printer);
    const double mm = printer.resolution() / 25.4;
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    Pagina pagina(painter, area, mm);

    int numero = 1;
    double y = pagina.cabecalho(relatorio);
    painter.setFont(pagina.fonte(8, false));
    const auto quebra = [&](double precisa) {
        if (y + precisa <= pagina.fimDaLista())
            return;
        pagina.rodape(relatorio, numero++);
        printer.newPage();
        y = pagina.cabecalho(relatorio);
        painter.setFont(pagina.fonte(8, false));
    };
    for (const RelatorioPalletManual::Caixa& caixa : relatorio.caixas) {
        quebra(pagina.linhaLista());
        pagina.linhaDaLista(y, celulas(caixa));
        y += pagina.linhaLista();
    }
    quebra(2 * pagina.linhaLista());
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    painter.setFont(pagina.fonte(8, true));
    pagina.linhaDaLista(y + mm / 2, {QStringLiteral("Total:"), QString(), QString(), relatorio.pesoTotal,
                                     relatorio.quantidadeTotal, QString(), QString()});
    pagina.linhaDaLista(y + mm / 2 + pagina.linhaLista(),
                        {QStringLiteral("Peso Médio:"), QString(), QString(), relatorio.pesoMedio, QString(),
                         QString(), QString()});
    pagina.rodape(relatorio, numero);
}

}  // namespace pallets
