// The hidden station login window as the holder of the line context: the process choice follows
// the line's production steps, the station object hears of each change, and the module-wide
// reference lives as long as the window.
#include "station/U_ImpressaoEtiquetasLogin.h"

#include "support/WindowTest.h"

#include <QComboBox>
#include <QLabel>

#include <optional>
#include <vector>

using testsupport::ErpWindowTest;

namespace {

// Two parameters let a test open a single line by giving its number twice, or two lines to move
// between. The order by id makes next() and prior() predictable.
const QString kLinhas = QStringLiteral(
    "SELECT ID_LINHA_PRODUCAO, POSSUI_ETAPAS_PRODUCAO FROM NORDA_PCP.LINHA_PRODUCAO "
    "WHERE ID_LINHA_PRODUCAO IN (:primeira, :segunda) ORDER BY ID_LINHA_PRODUCAO");

// Returns the texts in the order of the list, so a comparison checks the sorting too.
QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

}  // namespace

// Fills the tables with three lines that differ in their steps and records what the station is
// told. The tests never show the window: they open or move Q_Linha and then look at the process
// choice, at Q_Processo and at the recorded calls.
class ImpressaoEtiquetasLoginTest : public ErpWindowTest {
protected:
    void SetUp() override {
        ErpWindowTest::SetUp();
        // Line 1 works in steps: two processes weighed by hand at the exit (sequence 2 and 1) and
        // one weighed automatically. Line 2 has no steps. Line 3 has steps, none weighed by hand.
        exec(
            QStringLiteral("insert into norda_pcp.linha_producao (id_linha_producao, descricao, "
                           "possui_etapas_producao) values (1, 'Desossa', 1)"));
        exec(
            QStringLiteral("insert into norda_pcp.linha_producao (id_linha_producao, descricao, "
                           "possui_etapas_producao) values (2, 'Miudos', 0)"));
        exec(
            QStringLiteral("insert into norda_pcp.linha_producao (id_linha_producao, descricao, "
                           "possui_etapas_producao) values (3, 'Tendal', 1)"));
        for (const auto& [id, descricao] :
             std::vector<std::pair<int, QString>>{{10, QStringLiteral("Embalagem")},
                                                  {11, QStringLiteral("Corte")},
                                                  {12, QStringLiteral("Balança")}})
            exec(QStringLiteral("insert into norda_pcp.processo (id_processo, descricao) values (:id, :d)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("d"), descricao}});
        // The exit letter decides what is offered: rows 100 and 101 have M there, 102 and 103 have
        // A. Row 101 enters with A and is still offered, so the entry letter does not count.
        // Process 11 has sequence 1 and process 10 has sequence 2, so sorting by id would give the
        // wrong order.
        const struct {
            int id, linha, processo, sequencia;
            const char* entrada;
            const char* saida;
        } etapas[] = {{100, 1, 10, 2, "M", "M"},
                      {101, 1, 11, 1, "A", "M"},
                      {102, 1, 12, 3, "M", "A"},
                      {103, 3, 12, 1, "M", "A"}};
        for (const auto& e : etapas)
            exec(QStringLiteral("insert into norda_pcp.linha_producao_processo (id_linha_producao_processo, "
                                "id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida) "
                                "values (:id, :linha, :processo, :sequencia, :entrada, :saida)"),
                 {{QStringLiteral("id"), e.id},
                  {QStringLiteral("linha"), e.linha},
                  {QStringLiteral("processo"), e.processo},
                  {QStringLiteral("sequencia"), e.sequencia},
                  {QStringLiteral("entrada"), QString::fromLatin1(e.entrada)},
                  {QStringLiteral("saida"), QString::fromLatin1(e.saida)}});
        // The function captures this fixture, so it must not stay installed after the test;
        // TearDown takes it away.
        station::setAjusteProcessosEstacao([this](bool possuiEtapas) { estacao.push_back(possuiEtapas); });
    }
    void TearDown() override {
        station::setAjusteProcessosEstacao({});
        ErpWindowTest::TearDown();
    }

    // Opens the line statement as the second copy does.
    void abreLinhas(station::TF_ImpressaoEtiquetasLogin& w, int primeira, int segunda) {
        // The text comes first, because the parameters are found by the names in it, and both need
        // a value before open().
        w.Q_Linha.setSql(kLinhas);
        w.Q_Linha.paramByName(QStringLiteral("primeira")).setAsFloat(primeira);
        w.Q_Linha.paramByName(QStringLiteral("segunda")).setAsFloat(segunda);
        w.Q_Linha.open();
    }
    // Whether the process choice would show with the window (it is never shown).
    static bool processoVisivel(const station::TF_ImpressaoEtiquetasLogin& w) {
        // The label and the list must show or hide together. isVisible() would be false for both
        // here, since the window itself is not shown.
        EXPECT_EQ(w.lblProcessos->isVisibleTo(&w), w.cmbProcessos->isVisibleTo(&w));
        return w.cmbProcessos->isVisibleTo(&w);
    }

    std::vector<bool> estacao;  // what the station object was told, in order
};

TEST_F(ImpressaoEtiquetasLoginTest,
       a_line_with_steps_offers_its_hand_weighed_processes_standing_on_the_first) {
    station::TF_ImpressaoEtiquetasLogin w;
    abreLinhas(w, 1, 1);

    EXPECT_TRUE(processoVisivel(w));
    EXPECT_EQ(w.lblProcessos->text(), QStringLiteral("Processo"));
    // Corte has sequence 1 and Embalagem 2. Balança, sequence 3, is weighed automatically at the
    // exit and is left out.
    EXPECT_EQ(items(w.cmbProcessos), (QStringList{QStringLiteral("Corte"), QStringLiteral("Embalagem")}));
    EXPECT_EQ(w.cmbProcessos->currentIndex(), 0);
    // The statement stands on the same process as the list: index 0 is Corte, process 11.
    EXPECT_EQ(w.Q_Processo.fieldByName(QStringLiteral("ID_PROCESSO")).asInteger(), 11);
    // The stored letters come out as words: the entry A of process 11 is Automática and its exit M
    // is Manual.
    EXPECT_EQ(w.Q_Processo.fieldByName(QStringLiteral("DESCRICAO_ENTRADA")).asString(),
              QStringLiteral("Automática"));
    EXPECT_EQ(w.Q_Processo.fieldByName(QStringLiteral("DESCRICAO_SAIDA")).asString(),
              QStringLiteral("Manual"));
    // Opening the line tells the station exactly once, although the process list is filled at the
    // same time.
    EXPECT_EQ(estacao, std::vector<bool>{true});

    w.cmbProcessos->setCurrentIndex(1);
    EXPECT_EQ(w.Q_Processo.fieldByName(QStringLiteral("ID_PROCESSO")).asInteger(), 10)
        << "choosing a process moves the process statement to it";
    EXPECT_EQ(w.Q_Processo.fieldByName(QStringLiteral("DESCRICAO_ENTRADA")).asString(),
              QStringLiteral("Manual"));
}

TEST_F(ImpressaoEtiquetasLoginTest, each_move_to_another_line_adjusts_the_choice_and_tells_the_station) {
    station::TF_ImpressaoEtiquetasLogin w;
    abreLinhas(w, 1, 2);
    EXPECT_TRUE(processoVisivel(w));

    w.Q_Linha.next();
    EXPECT_FALSE(processoVisivel(w));
    w.Q_Linha.prior();
    EXPECT_TRUE(processoVisivel(w));
    // After the return the choice stands on its first process again.
    EXPECT_EQ(w.Q_Processo.fieldByName(QStringLiteral("ID_PROCESSO")).asInteger(), 11);
    // One call each for the opening, next() and prior(), with the value of the line arrived at.
    EXPECT_EQ(estacao, (std::vector<bool>{true, false, true}));
}

TEST_F(ImpressaoEtiquetasLoginTest, a_line_with_steps_but_no_hand_weighed_process_leaves_the_choice_empty) {
    station::TF_ImpressaoEtiquetasLogin w;
    abreLinhas(w, 3, 3);
    EXPECT_TRUE(processoVisivel(w));
    // Having steps is enough to show the choice, even with no process to offer. An empty QComboBox
    // has the index -1.
    EXPECT_TRUE(w.Q_Processo.isEmpty());
    EXPECT_EQ(w.cmbProcessos->count(), 0);
    EXPECT_EQ(w.cmbProcessos->currentIndex(), -1);
    EXPECT_EQ(estacao, std::vector<bool>{true});
}

TEST_F(ImpressaoEtiquetasLoginTest, no_line_found_adjusts_nothing) {
    station::TF_ImpressaoEtiquetasLogin w;
    // The visibility before the opening is noted and compared, so the test does not depend on
    // which state the window starts in.
    const bool before = processoVisivel(w);
    abreLinhas(w, 98, 99);
    EXPECT_EQ(processoVisivel(w), before);
    EXPECT_FALSE(w.Q_Processo.active());
    EXPECT_TRUE(estacao.empty()) << "the station's process panel keeps its state from creation";
}

TEST_F(ImpressaoEtiquetasLoginTest, without_a_station_object_only_the_window_is_adjusted) {
    // Takes away the function that SetUp installed, so the window has to work with no receiver.
    station::setAjusteProcessosEstacao({});
    station::TF_ImpressaoEtiquetasLogin w;
    abreLinhas(w, 2, 2);
    EXPECT_FALSE(processoVisivel(w));
    // Still empty: the removed function was not called when the line opened.
    EXPECT_TRUE(estacao.empty());
}

TEST_F(ImpressaoEtiquetasLoginTest, the_module_wide_reference_and_the_printer_port_field) {
    // An optional lets the test destroy the window halfway through; in_place builds it inside,
    // since widgets cannot be copied.
    std::optional<station::TF_ImpressaoEtiquetasLogin> w(std::in_place);
    station::setF_ImpressaoEtiquetasLogin(&*w);
    EXPECT_EQ(station::F_ImpressaoEtiquetasLogin(), &*w);
    EXPECT_EQ(items(w->ComboBox1),
              (QStringList{"TSPRN", "GENERIC", "PRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"}));
    // This port is not in the list. On a QComboBox that is not editable, setCurrentText() ignores
    // a text it does not find, so reading it back shows that the field accepts typing.
    w->ComboBox1->setCurrentText(QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("/dev/usb/lp0"))
        << "any port can be written and read back";
    EXPECT_FALSE(w->isVisible());
    // Destroying the window must also clear the module-wide reference, or later callers would hold
    // a pointer to a dead object.
    w.reset();
    EXPECT_EQ(station::F_ImpressaoEtiquetasLogin(), nullptr);
}
