// NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP: an order's state follows its latest
// booked event, whatever order the events were entered in.
#include "support/ErpDbFixture.h"

using testsupport::ErpDbTest;

namespace {

// Asks the database function for the state of an order and compares it with events stored
// beforehand. The single test books the events of several orders in one insert, with keys that
// disagree with the times, then calls situacao for each order, for one without events and for a
// null order.
class PkgHistoricoHorasTabelaPcpTest : public ErpDbTest {
protected:
    QVariant situacao(const QVariant& ordem) {
        return value(QStringLiteral("select norda_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:o) "
                                    "from dual"),
                     {{QStringLiteral("o"), ordem}});
    }
};

TEST_F(PkgHistoricoHorasTabelaPcpTest, the_latest_event_gives_the_state_of_the_order) {
    exec(QStringLiteral("insert into norda_pcp.tabela_pcp (id_tabela_pcp) values (1), (2), (3), (4), (5)"));
    // Keys entered out of time order: the time decides, the key only breaks a tie.
    exec(QStringLiteral(
        "insert into norda_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, "
        "evento, data_hora) values "
        "(1, 1, 'I', to_date('01/12/2026 08:00', 'DD/MM/YYYY HH24:MI')), "
        "(3, 2, 'I', to_date('01/12/2026 08:00', 'DD/MM/YYYY HH24:MI')), "
        "(2, 2, 'P', to_date('01/12/2026 10:00', 'DD/MM/YYYY HH24:MI')), "
        "(4, 3, 'P', to_date('01/12/2026 10:00', 'DD/MM/YYYY HH24:MI')), "
        "(5, 3, 'I', to_date('01/12/2026 11:00', 'DD/MM/YYYY HH24:MI')), "
        "(6, 3, 'F', to_date('01/12/2026 18:00', 'DD/MM/YYYY HH24:MI')), "
        "(7, 4, 'P', to_date('01/12/2026 10:00', 'DD/MM/YYYY HH24:MI')), "
        "(8, 4, 'I', to_date('01/12/2026 10:00', 'DD/MM/YYYY HH24:MI'))"));
    struct Case {
        QVariant ordem;
        QVariant expected;
    };
    // Order 2 tells time from key: its pause has the lower key 2 but the later time, 10:00 against
    // 08:00, so it is paused. Order 4 has two events at 10:00, and key 8, a start, beats key 7, a
    // pause. Order 5 has no event and still gets a state, while a null order gives null.
    const Case cases[] = {
        {1, QStringLiteral("Iniciada")},     {2, QStringLiteral("Pausada")},
        {3, QStringLiteral("Finalizada")},   {4, QStringLiteral("Iniciada")},
        {5, QStringLiteral("Não Iniciada")}, {QVariant(), QVariant()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(situacao(c.ordem), c.expected) << c.ordem.toString().toStdString();
}

}  // namespace
