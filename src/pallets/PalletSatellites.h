#pragma once
// What the windows that the pallet window opens have in common: a serial reader whose messages go
// to the shared message window under the pallet window's automatic-close rule, and the grid of a
// pallet's boxes.

#include "db/QueryModel.h"
#include "peripherals/MessageConvention.h"
#include "peripherals/ReaderPort.h"

#include <QTimer>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QWidget;

namespace pallets {

// A satellite's reader and its messages: readings that arrive while a message is up are dropped,
// and a message that is not a question closes by itself after three seconds when the pallet
// window's company asks for it ("mensagem_automatica").
class SatelliteReader {
public:
    // `onReading` runs for each reading, guarded (an exception reaches the error window).
    SatelliteReader(platform::ComPort& port, platform::ComDataPacket& packets, QObject& owner,
                    std::function<void(const QString&)> onReading);

    peripherals::ReaderPort reader;
    QTimer closesAlone;
    peripherals::MessageConvention messages;
};

// A box label read in a satellite: `dados` holds the trimmed reading while `processa` runs and is
// emptied after. A reading of a length no barcode layout has is refused in a plain box over
// `parent`; otherwise the reader drops what arrives meanwhile and is given back afterwards, also
// when `processa` fails.
void leEtiquetaCaixa(peripherals::ReaderPort& reader, QString& dados, const QString& leitura, QWidget* parent,
                     const std::function<void()>& processa);

// The "Etiqueta" row of a box dialog: the label edit `Edit1` and its search button "<F9>" (not in
// the tab order), added to `layout`.
void linhaEtiqueta(QBoxLayout& layout, QWidget* parent, QLineEdit*& edit, QToolButton*& pesquisa);

// The grid of a pallet's boxes over `model`: whole rows, read-only, columns sized to their text.
QTableView* gradeCaixas(QWidget* parent, db::QueryModel& model);
// Its columns: "Código", "Produto", "Número de Série", "Peso", "Quantidade", "Almoxarifado",
// "Data Produção" over CODIGO_PRODUTO, DESCRICAO, NUMERO_CAIXA, PESO, QUANTIDADE,
// CODIGO_ALMOXARIFADO and DATA_PRODUCAO.
QList<db::QueryModel::GridColumn> colunasCaixas();

// A value shown under a caption: the framed label is created into `label`, named `name`, at
// `row`, `column` + 1 of the grid, with the caption at `column`.
struct CampoRotulado {
    QLabel** label;
    const char* name;
    const char* caption;
    int row;
    int column;
};
void rotulaCampos(QGridLayout& grid, QWidget* parent, std::initializer_list<CampoRotulado> campos);

}  // namespace pallets
