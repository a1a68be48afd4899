// The demo plant: one company with its logo and the parameters the module reads per company.
#include "demo/Demo.h"

#include "erpdb/Session.h"

#include <QBuffer>
#include <QImage>

namespace erpdb::demo {
namespace {

// A simple emblem set pixel by pixel: no fonts, so it can be made without a display, and no
// QPainter, whose rasteriser hands large fills to Qt's GUI thread pool; creating the demo data
// stays on one thread.
QByteArray logoPng() {
    QImage image(160, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const auto fill = [&image](const QRect& r, QRgb colour, bool round) {
        const QPointF centre = QRectF(r).center();
        const double radius = r.width() / 2.0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const double dx = x + 0.5 - centre.x();
                const double dy = y + 0.5 - centre.y();
                if (!round || dx * dx + dy * dy <= radius * radius)
                    image.setPixel(x, y, colour);
            }
        }
    };
    fill(QRect(8, 8, 64, 64), qRgb(0, 0, 128), true);
    fill(QRect(84, 20, 68, 12), qRgb(178, 34, 34), false);
    fill(QRect(84, 44, 52, 12), qRgb(178, 34, 34), false);
    fill(QRect(26, 26, 28, 28), qRgb(255, 255, 255), true);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

void addCompany(Session& s) {
    s.execute(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social, logotipo) "
                             "values (1, :nome, :logo)"),
              {{QStringLiteral("nome"), QStringLiteral("Frigorífico Vale do Taquari Ltda")},
               {QStringLiteral("logo"), logoPng()}});
    s.execute(QStringLiteral(
        "insert into norda_pcp.parametros (codigo_empresa, producao, reprocessamento, reclassificacao, "
        "miudos, desossa, hora_inicio_dia, mensagem_automatica, imp_etiqueta_montagem_pallet, "
        "utiliza_bloq_destino_pallet_ov, utiliza_permissao_pallet_misto, desmontar_pallet_comp_padrao, "
        "desmontar_pallet_ler_etq_exp, informa_camara_enderecamento, quantidade_segunda_via, "
        "peso_medio_pallet, percentual_variacao_peso, codigo_sif) "
        "values (1, 1, 2, 3, 4, 5, '05:00', 1, 1, 1, 1, 'S', 0, 1, 2, 1000, 70, '2911')"));
    s.execute(
        QStringLiteral("insert into norda_ven.parametros (codigo_empresa, scanner_recepcao) values (1, 1)"));
    s.execute(
        QStringLiteral("insert into norda_pec.parametros (codigo_empresa, habilitado_ue) values (1, 0)"));
}

}  // namespace erpdb::demo
