// The shared page frame of the pallet reports, painted with QPainter so that each page carries
// its header and footer whatever the printer (the preview, a printer queue, a PDF file).
#include "pallets/RelatorioPaginas.h"

#include "platform/DateTimeFormat.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <utility>

namespace pallets {

// Paints a report from top to bottom with y_ as the cursor and the painter's current font as
// shared state. The constructor prepares the printer and draws the first header; the report then
// asks quebra for room before each block and paints with linha, texto and traco at the cursor. A
// full page gets its footer, then a new page with the header again. termina must come last, since
// it draws the footer of the page still open.
PaginasRelatorio::PaginasRelatorio(QPrinter& printer, const QString& titulo, QList<ColunaRelatorio> colunas,
                                   const std::optional<QImage>& logotipo, const QDateTime& emissao,
                                   std::function<QList<CampoRelatorio>()> campos)
    : printer_(printer)
    , titulo_(titulo)
    , colunas_(std::move(colunas))
    , logotipo_(logotipo)
    , emissao_(emissao)
    , campos_(std::move(campos)) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(titulo);
    // Painting starts only once the page is set up: the device's size is taken at begin().
    painter_.begin(&printer);
    // Pixels per millimetre, from dots per inch: at 600 dpi it is about 23.6, so the 18 mm logo
    // band is about 425 pixels high. Every length on the page is scaled by it.
    mm_ = printer.resolution() / 25.4;
    // The rectangle starts at zero because the painter's origin is already inside the margins. A4
    // less 10 mm on each side leaves about 190 by 277 mm.
    area_ = QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    cabecalho();
    fonteLista();
}

// The height depends on the number of fields: four of them put the column titles at 18 + 2 + 4 × 5
// + 2 = 42 mm. It leaves the font bold, so both callers set the list's font afterwards.
void PaginasRelatorio::cabecalho() {
    double y = area_.top();
    const double alturaLogo = 18 * mm_;
    if (logotipo_ && !logotipo_->isNull()) {
        // Fits the logo in 40 by 18 mm without distortion: an image of 400 by 100 pixels becomes
        // 40 by 10 mm.
        const QSizeF tamanho = QSizeF(logotipo_->size()).scaled(40 * mm_, alturaLogo, Qt::KeepAspectRatio);
        painter_.drawImage(QRectF(QPointF(area_.left(), y), tamanho), *logotipo_);
    }
    fonte(16, true);
    painter_.drawText(QRectF(area_.left(), y, area_.width(), alturaLogo), Qt::AlignCenter, titulo_);
    y += alturaLogo + 2 * mm_;
    const double linhaCampo = 5 * mm_;
    for (const CampoRelatorio& campo : campos_()) {
        fonte(9, true);
        painter_.drawText(QRectF(area_.left(), y, 40 * mm_, linhaCampo), Qt::AlignLeft | Qt::AlignVCenter,
                          campo.rotulo);
        fonte(9, false);
        painter_.drawText(QRectF(area_.left() + 40 * mm_, y, area_.width() - 40 * mm_, linhaCampo),
                          Qt::AlignLeft | Qt::AlignVCenter, campo.valor);
        y += linhaCampo;
    }
    y_ = y + 2 * mm_;
    fonte(8, true);
    QStringList titulos;
    for (const ColunaRelatorio& c : colunas_)
        titulos << c.titulo;
    linha(titulos);
    traco();
    y_ += mm_;
}

void PaginasRelatorio::rodape() {
    // The footer takes the last 5 mm while the list stops 7 mm above the bottom, which keeps a 2
    // mm gap between them.
    const double y = area_.bottom() - 5 * mm_;
    painter_.drawLine(QPointF(area_.left(), y), QPointF(area_.right(), y));
    fonte(7, false);
    const QRectF faixa(area_.left(), y, area_.width(), 5 * mm_);
    painter_.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Norda - Sistemas Corporativos - RB"));
    painter_.drawText(faixa, Qt::AlignHCenter | Qt::AlignVCenter,
                      QStringLiteral("Emissão: ") + platform::dateTimeToStr(emissao_));
    painter_.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pag.: %1").arg(pagina_));
}

// A block that ends exactly at the limit still fits. After a break the font is the plain one, so a
// caller that wants bold must set it after this call.
void PaginasRelatorio::quebra(double altura) {
    if (y_ + altura <= fimDaLista())
        return;
    // Painted before the number goes up, so the footer carries the number of the page being
    // closed.
    rodape();
    ++pagina_;
    printer_.newPage();
    cabecalho();
    fonteLista();
}

void PaginasRelatorio::linha(const QStringList& celulas, bool estende) {
    // Measured against the printer, since text widths at screen resolution would cut the cells at
    // the wrong place.
    const QFontMetricsF metricas(painter_.font(), painter_.device());
    double x = area_.left();
    for (int i = 0; i < celulas.size() && i < colunas_.size(); ++i) {
        const int primeira = i;
        double largura = colunas_[i].largura * area_.width();
        // Moves i past the cells it absorbs, so they are not painted again. With shares 0.09 and
        // 0.14 and an empty second cell, the caption gets 0.23 of the width and the third cell
        // keeps its own column.
        while (estende && primeira == 0 && i + 1 < celulas.size() && i + 1 < colunas_.size() &&
               celulas[i + 1].isEmpty())
            largura += colunas_[++i].largura * area_.width();
        // Half a millimetre is left free on each side, and the text is shortened to this same
        // width so it cannot run into the next column.
        const QRectF celula(x + mm_ / 2, y_, largura - mm_, alturaLinha());
        const QString cabe = metricas.elidedText(celulas[primeira], Qt::ElideRight, celula.width());
        painter_.drawText(
            celula, (colunas_[primeira].direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, cabe);
        x += largura;
    }
    y_ += alturaLinha();
}

void PaginasRelatorio::texto(const QString& texto) {
    const QRectF faixa(area_.left() + mm_ / 2, y_, area_.width() - mm_, alturaLinha());
    const QString cabe =
        QFontMetricsF(painter_.font(), painter_.device()).elidedText(texto, Qt::ElideRight, faixa.width());
    painter_.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter, cabe);
    y_ += alturaLinha();
}

// The cursor stays where it is; callers add the space they want below the rule.
void PaginasRelatorio::traco() {
    painter_.drawLine(QPointF(area_.left(), y_), QPointF(area_.right(), y_));
}

QFont PaginasRelatorio::fonteDe(double pontos, bool negrito) const {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

}  // namespace pallets
