#pragma once
// What the recording tests share: label runs that record their boxes on the test database, without
// validation or printing unless a test asks for it, with the run's messages captured.

#include "labels/U_GeraEtiquetaProducao.h"
#include "support/ErpDbFixture.h"
#include "ui/Modal.h"
#include "ui/U_MensagemPadrao.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace testsupport {

class RecordingTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        database();
        ui::Modal::setTestMode(true);
        ui::Modal::setDefaultAction([this](QDialog& dialog) {
            if (auto* m = qobject_cast<ui::TF_MensagemPadrao*>(&dialog)) {
                messages << m->lblMsg->text();
                m->btnOk->click();
            }
        });
        exec(QStringLiteral(
            "insert into norda_mat.material (codigo_material, codigo_almoxarifado) values (3, 40)"));
        exec(QStringLiteral(
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, codigo_material) "
            "values (7, 'P7', 3)"));
    }
    void TearDown() override {
        labels::AguardaEtiquetas();
        ui::Modal::resetTestState();
        ui::Modal::setTestMode(false);
        ErpDbTest::TearDown();
    }

    // One box label of product 7 that is recorded and neither validated nor printed.
    static labels::TEtiqueta etiqueta(const QString& numero = QStringLiteral("C-1"), int quantidade = 1) {
        labels::TEtiqueta e;
        e.dataBaseName = QStringLiteral("Test_Base");
        e.geraLoteEntrada = true;
        e.numeroCaixa = numero;
        e.qtdEtiquetas = quantidade;
        e.sequencialProduto = 7;
        e.pesoLiquido = 10;
        return e;
    }

    // Runs the labels to their end.
    QList<labels::ResultadoEtiqueta> produz(const labels::TEtiqueta& e) {
        const auto run = labels::TGeraEtiquetaTesteira::CriarEtq(e);
        EXPECT_TRUE(run.WaitFor(20000));
        return run.Resultados();
    }

    int count(const QString& sql, const erpdb::Session::Params& params = {}) {
        return value(sql, params).toInt();
    }

    // The reason kept for a box cancelled by its own label, or null when none was kept.
    QVariant motivoCancelamento(double idLoteEntrada) {
        return value(QStringLiteral("select motivo from norda_pcp.etiqueta_cancelada "
                                    "where cancelada_impressao = 1 and id_lote_entrada = :id"),
                     {{QStringLiteral("id"), idLoteEntrada}});
    }

    QStringList messages;
};

}  // namespace testsupport
