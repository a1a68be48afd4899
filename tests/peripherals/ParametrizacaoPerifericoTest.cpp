// Loading a workstation's peripheral set-up from the parameter tables: which row wins, how the
// item, workstation and model columns combine, and how the texts map.
#include "peripherals/U_RotinaBalanca.h"

#include "db/Database.h"
#include "demo/Demo.h"
#include "erpdb/Session.h"
#include "support/ErpDbFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Fills the BALANCA, PARAMETRO_BALANCA and PARAMETRO_BALANCA_ITEM tables with known rows, loads a
// TParametrizacaoPeriferico from them and compares its fields. SetUp binds a database object named
// "Data_Base" to the fixture's session, so the loading routines read the rows the tests insert. A
// test adds a workstation, then items for it if needed, and calls load, which starts from a fresh
// record. A chosen item sits on top of its workstation's row, and the scale model fills in what
// the item leaves null. The last two tests stand apart from the fixture: one loads from a demo
// database, the other checks a text helper.
class ParametrizacaoPerifericoTest : public testsupport::ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        // The routines query "Data_Base"; here it is this test's database.
        dataBase_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        dataBase_->bindHandle(&session());
        // Scale model 7 is the one addItem refers to. Its name and routine are not in upper case,
        // so a test can see the loader raise them, and its sending form 2 and start position 5
        // should show up only when an item brings the model in.
        exec(
            QStringLiteral("INSERT INTO NORDA_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA, "
                           "FORMA_ENVIO_PESO, POSICAO_INICIO_SEQ_PESAGEM, TAMANHO_SEQ_PESAGEM) "
                           "VALUES (7, 'Toledo 9091', 'tol', 2, 5, 4)"));
    }
    void TearDown() override {
        // The database object is bound to the fixture's session, so it goes first, in the reverse
        // order of SetUp.
        dataBase_.reset();
        ErpDbTest::TearDown();
    }

    // A workstation row with the columns the tests look at; the others stay null.
    void addWorkstation(int id, const QString& estacao, int empresa = 1) {
        // The values are picked to show conversions: 'Est' must shrink to E, 2.6 must become 3,
        // and 'com1' must stay in lower case. UTILIZA_ESTABILIZACAO_BALANCA is not listed and so
        // stays null, while its BALANCAO counterpart is an explicit 0.
        exec(
            QStringLiteral(
                "INSERT INTO NORDA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                "BALANCA, PORTA, SLEEP, BITS_SEGUNDOS, BITS_PARADA, PARIDADE, CONTROLE_FLUXO, "
                "CARACTER_ESTAB, VARIACAO_VERIFICACAO_PESO, PORTA_LEITOR, TIPO_LEITOR, "
                "STRING_FIM_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, "
                "CONTROLE_FLUXO_LEITOR, UTILIZA_ESTABILIZACAO_BALANCAO, USA_SPOOL_IMPRESSAO_ETIQUETA, "
                "PORTA_IMPRESSORA_1, EQUIP_CLAS_INICIO_LOMBO) "
                "VALUES (:id, :empresa, :estacao, 'balanca da estacao', 'com1', 250, 9600, 1.5, 'Par', "
                "'Software', 'Est', 2.6, '/dev/pts/leitor', 'S', :fim, 19200, 2, 'Nenhum', 'Hardware', 0, 1, "
                "'LPT1', 12)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("empresa"), empresa},
             {QStringLiteral("estacao"), estacao},
             {QStringLiteral("fim"), QStringLiteral("\r\n")}});
    }

    // A scale item of workstation 1 overriding the port and the baud rate.
    void addItem(int id, int padrao, const QVariant& porta) {
        // The key of workstation 1 is fixed here, so a test adds that workstation first. The
        // sending form is null so that the model's value can come through, and a null porta does
        // the same for the workstation's port. The rate 4800 differs from the workstation's 9600,
        // which shows whose value won.
        exec(QStringLiteral("INSERT INTO NORDA_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, "
                            "ID_PARAMETRO_BALANCA, ID_BALANCA, PADRAO, COMUNICACAO, PORTA, BITS_SEGUNDOS, "
                            "TAMANHO_BUFFER, FORMA_ENVIO_PESO, IP_PORTA) "
                            "VALUES (:id, 1, 7, :padrao, 'I', :porta, 4800, 18, NULL, 4001)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("padrao"), padrao},
              {QStringLiteral("porta"), porta}});
    }

    // Item 0 asks for no particular item: the default one is taken, or the workstation's own row
    // if it has none. The company is always 1.
    TParametrizacaoPeriferico load(int item = 0, const QString& estacao = QStringLiteral("BALANCA-07")) {
        TParametrizacaoPeriferico p;
        CarregaParametrizacaoPeriferico(1, estacao, item, p);
        return p;
    }

private:
    // Held by pointer so that TearDown decides when it goes, instead of the fixture's destructor.
    std::unique_ptr<db::Database> dataBase_;
};

TEST_F(ParametrizacaoPerifericoTest, workstation_without_items_loads_its_own_row_with_item_fields_empty) {
    addWorkstation(1, QStringLiteral("BALANCA-07"));

    const TParametrizacaoPeriferico p = load();

    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.Balanca, QStringLiteral("BALANCA DA ESTACAO"));
    // No item means no model row to give a routine, and the result is then G.
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("com1"));  // device names keep their case
    EXPECT_EQ(p.TempoEspera, 250);
    EXPECT_EQ(p.BitsSegundos, 9600);
    EXPECT_DOUBLE_EQ(p.BitsParada, 1.5);
    EXPECT_EQ(p.CaracterEstab, QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(p.VariacaoVerificacaoPeso, 3);  // read as a whole number
    EXPECT_EQ(p.Paridade, ppPar);
    EXPECT_EQ(p.ControleFluxo, cfSoftware);
    EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("/dev/pts/leitor"));
    EXPECT_EQ(p.TipoLeitor, QStringLiteral("S"));
    EXPECT_EQ(p.StringFimLeitor, QStringLiteral("\r\n"));
    EXPECT_EQ(p.BitsSegundosLeitor, 19200);
    EXPECT_DOUBLE_EQ(p.BitsParadaLeitor, 2);
    EXPECT_EQ(p.ControleFluxoLeitor, cfHardware);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 0);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);  // null in the row: read as 0, not the reset 1
    EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
    EXPECT_EQ(p.portaImpressora1, QStringLiteral("LPT1"));
    EXPECT_EQ(p.PosicaoInicialLombo, 12);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 1.0);
    // item only
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 0.0);
    // These fields have no workstation column to fall back on, so without an item they keep zero
    // or empty text.
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.balancaComunicacao, QString());
    EXPECT_EQ(p.balancaIpPorta, 0);
    EXPECT_EQ(p.FormaEnvioPeso, 0);
}

TEST_F(ParametrizacaoPerifericoTest, default_item_overrides_the_workstation_and_takes_the_model) {
    addWorkstation(1, QStringLiteral("BALANCA-07"));
    // The item that is not the default has the lower key and is inserted first, so picking 6
    // proves that PADRAO decides, not key or insertion order.
    addItem(5, 0, QStringLiteral("/dev/ttyUSB1"));
    addItem(6, 1, QVariant());

    const TParametrizacaoPeriferico p = load();

    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 6.0);
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("com1"));  // the item's port is null
    EXPECT_EQ(p.BitsSegundos, 4800);                        // the item's rate wins
    EXPECT_EQ(p.Balanca, QStringLiteral("TOLEDO 9091"));
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("TOL"));
    EXPECT_EQ(p.FormaEnvioPeso, 2);  // null on the item: the model's
    // The item has no column for this in its insert, so the 5 can only come from model 7.
    EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 5);
    EXPECT_EQ(p.TamanhoBuffer, 18);
    EXPECT_EQ(p.balancaComunicacao, QStringLiteral("I"));
    EXPECT_EQ(p.balancaIpPorta, 4001);
    EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("/dev/pts/leitor"));  // workstation only
}

TEST_F(ParametrizacaoPerifericoTest, an_item_key_selects_that_item_even_when_it_is_not_the_default) {
    addWorkstation(1, QStringLiteral("BALANCA-07"));
    addItem(5, 0, QStringLiteral("/dev/ttyUSB1"));
    addItem(6, 1, QVariant());

    const TParametrizacaoPeriferico p = load(5);

    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 5.0);
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("/dev/ttyUSB1"));
    // An unknown item key fails the whole load. It falls back neither to default item 6 nor to the
    // workstation's own row.
    EXPECT_FALSE(load(99).Parametrizado);
}

TEST_F(ParametrizacaoPerifericoTest, two_default_items_give_the_first_one) {
    addWorkstation(1, QStringLiteral("BALANCA-07"));
    // Key 9 goes in before key 3, so the expected 3 shows that the lowest key wins among several
    // defaults, not the row inserted first.
    addItem(9, 1, QStringLiteral("/dev/ttyUSB9"));
    addItem(3, 1, QStringLiteral("/dev/ttyUSB3"));

    const TParametrizacaoPeriferico p = load();

    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 3.0);
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("/dev/ttyUSB3"));
}

TEST_F(ParametrizacaoPerifericoTest, parity_and_flow_texts_map_in_any_case_and_empty_ones_fall_back) {
    addWorkstation(1, QStringLiteral("BALANCA-07"));
    // There is no WHERE clause, which is fine with a single workstation. The texts mix case and
    // accents, and include a null parity, a null flow control and the unknown flow text 'XON'.
    exec(QStringLiteral(
        "UPDATE NORDA_PCP.PARAMETRO_BALANCA SET PARIDADE = 'marca', PARIDADE_LEITOR = 'ímpar', "
        "PARIDADE_LEITOR_2 = NULL, PARIDADE_LEITOR_PH = 'nenhum', EQUIP_CLAS_PARIDADE = 'Espaço', "
        "CONTROLE_FLUXO = 'hardware', CONTROLE_FLUXO_LEITOR = NULL, "
        "CONTROLE_FLUXO_LEITOR_2 = 'XON', CONTROLE_FLUXO_LEITOR_PH = 'software'"));

    const TParametrizacaoPeriferico p = load();

    EXPECT_EQ(p.Paridade, ppMarca);
    EXPECT_EQ(p.ParidadeLeitor, ppImpar);
    // A null parity in a row that was found gives ppEspaco, unlike the ppNenhum of a reset record.
    // Null or unknown flow control gives cfNenhum.
    EXPECT_EQ(p.ParidadeLeitor2, ppEspaco);
    EXPECT_EQ(p.ParidadeLeitorPH, ppNenhum);
    EXPECT_EQ(p.EquipClasParidade, ppEspaco);
    EXPECT_EQ(p.ControleFluxo, cfHardware);
    EXPECT_EQ(p.ControleFluxoLeitor, cfNenhum);
    EXPECT_EQ(p.ControleFluxoLeitor2, cfNenhum);
    EXPECT_EQ(p.ControleFluxoLeitorPH, cfSoftware);
}

TEST_F(ParametrizacaoPerifericoTest, unknown_workstation_or_company_leaves_the_record_reset) {
    addWorkstation(1, QStringLiteral("BALANCA-07"));
    exec(QStringLiteral("INSERT INTO NORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Outra')"));
    addWorkstation(2, QStringLiteral("OUTRA"), 2);
    // The record is filled by a successful load first, so that the failed load below has old
    // values to wipe, such as the reader port and the rate 9600.
    TParametrizacaoPeriferico p = load();
    ASSERT_TRUE(p.Parametrizado);

    CarregaParametrizacaoPeriferico(1, QStringLiteral("OUTRA"), 0, p);  // company 2's workstation

    EXPECT_FALSE(p.Parametrizado);
    EXPECT_EQ(p.PortaComunicacaoLeitor, QString());
    EXPECT_EQ(p.BitsSegundos, 0);
    // Both stabilisation flags go back to 1 on a reset, although the load before had set them to
    // 0. A reset is therefore not the same as zeroing the record.
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
    EXPECT_EQ(p.ParidadeLeitor, ppNenhum);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 0.0);
}

TEST_F(ParametrizacaoPerifericoTest, this_terminal_and_the_session_company_are_used_by_default) {
    addWorkstation(1, QStringLiteral("BALANCA-07"));
    // The environment belongs to the whole test process, so the old value is kept and put back. A
    // null array means the variable was not set, which differs from set but empty.
    const QByteArray previous = qgetenv("ClientName");
    qputenv("ClientName", "balanca-07");  // the terminal name is upper-cased

    TParametrizacaoPeriferico p;
    // This overload takes only the record. Finding the row shows that it looked for BALANCA-07
    // under company 1, the company addWorkstation uses by default.
    CarregaParametrizacaoPeriferico(p);

    if (previous.isNull())
        qunsetenv("ClientName");
    else
        qputenv("ClientName", previous);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 1.0);
}

TEST(DemoPeripherals, demo_workstation_has_a_keyboard_reader_and_a_default_generic_scale) {
    QTemporaryDir dir;
    // Declared after the directory, so it is destroyed before the directory is removed.
    const testsupport::OwnDatabase demo(dir, QStringLiteral("demo"));
    erpdb::demo::createDemoDatabase(demo.path(), QStringLiteral("caixa-03"));
    auto session = erpdb::Session::openTrusted(demo.path());
    db::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.bindHandle(session.get());

    TParametrizacaoPeriferico p;
    // The demo was created for 'caixa-03' and is looked up in upper case, the form terminal names
    // take.
    CarregaParametrizacaoPeriferico(1, QStringLiteral("CAIXA-03"), 0, p);

    EXPECT_TRUE(p.Parametrizado);
    EXPECT_FALSE(p.TipoLeitor.isEmpty());
    EXPECT_NE(p.TipoLeitor, QStringLiteral("S"));
    EXPECT_EQ(p.StringFimLeitor, QStringLiteral("\r\n"));  // ready for a serial reader
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
    // No item was asked for, so getting key 1 means the demo scale is marked as the default.
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 1.0);
    EXPECT_FALSE(p.UsaSpoolImpressaoEtiqueta);
    // The handle is let go while the session that owns it is still alive.
    dataBase.detachHandle();
}

TEST(SubstituiCaractere, replaces_every_occurrence_of_the_character) {
    // The character to look for comes first, then its replacement. Both dashes change and the
    // length stays the same.
    EXPECT_EQ(SubstituiCaractere(u'-', u'0', QStringLiteral("P-12-3")), QStringLiteral("P01203"));
    EXPECT_EQ(SubstituiCaractere(u'-', u'0', QString()), QString());
}

}  // namespace
