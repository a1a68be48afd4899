#pragma once
// The page frame the pallet windows' reports share: A4 portrait, the company's logo and the title
// on top, captioned fields, the list's column titles repeated on each page, and the footer with
// the issue date and the page number. Each report lays its own lines out on it.

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;

namespace pallets {

// A column of a report's list: its title, its share of the page width, and whether it is
// right-aligned (numbers).
struct ColunaRelatorio {
    QString titulo;
    double largura;
    bool direita;
};

// A captioned value of a report's header ("Pallet:" 4).
struct CampoRelatorio {
    QString rotulo;
    QString valor;
};

class PaginasRelatorio {
public:
    // Sets the printer to A4 portrait with 10 mm margins, names the document after `titulo`, starts
    // painting and paints the first page's header, asking `campos` for its fields (as it does on
    // every page). The list's font is then the plain one.
    PaginasRelatorio(QPrinter& printer, const QString& titulo, QList<ColunaRelatorio> colunas,
                     const std::optional<QImage>& logotipo, const QDateTime& emissao,
                     std::function<QList<CampoRelatorio>()> campos);
    PaginasRelatorio(const PaginasRelatorio&) = delete;
    PaginasRelatorio& operator=(const PaginasRelatorio&) = delete;

    // Ends the page with its footer and starts the next one (its header, the plain font) when
    // the list has no room left for `altura` more.
    void quebra(double altura);
    // One line of cells in the columns, in the current font; the next line goes below it. With
    // `estende`, the first cell runs on over the empty cells after it (a total's caption); the
    // others stay in their columns.
    void linha(const QStringList& celulas, bool estende = false);
    // A text over the whole width, in the current font; the next line goes below it.
    void texto(const QString& texto);
    // A rule across the page at the current line.
    void traco();
    void avanca(double altura) { y_ += altura; }
    // The footer of the last page; nothing may be painted after it.
    void termina() { rodape(); }

    void fonte(double pontos, bool negrito) { painter_.setFont(fonteDe(pontos, negrito)); }
    // The list's plain font.
    void fonteLista() { fonte(8, false); }
    double mm() const { return mm_; }
    double alturaLinha() const { return 4.5 * mm_; }

private:
    void cabecalho();
    void rodape();
    QFont fonteDe(double pontos, bool negrito) const;
    double fimDaLista() const { return area_.bottom() - 7 * mm_; }

    QPrinter& printer_;
    QPainter painter_;
    QString titulo_;
    QList<ColunaRelatorio> colunas_;
    std::optional<QImage> logotipo_;
    QDateTime emissao_;
    std::function<QList<CampoRelatorio>()> campos_;
    double mm_ = 1;
    QRectF area_;
    double y_ = 0;
    int pagina_ = 1;
};

}  // namespace pallets
