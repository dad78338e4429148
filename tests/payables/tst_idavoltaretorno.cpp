// The boleto's journey per bank: the remittance file written for three titles, the bank's return
// generated from it (one paid over its value, one confirmed, one not returned) with a title of
// another account and an unknown nosso número, then read and settled: the paid receivable settled,
// the two strangers listed, nothing else changed.

#include "payables/RetornoBoletos.h"
#include "platform/boleto/Remessa.h"
#include "tests/support/BoletoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/RetornoBoletoTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Builds the amount from text, so 102.50 never passes through a binary double and compares
// exactly.
Decimal D(const char* t) {
    return Decimal::fromString(S(t));
}

} // namespace

// QTest runs only the slots. idaEVoltaDoBanco sits outside them and runs once per bank row, called
// by idaEVolta, which turns a Failure into a readable test failure.
class TstIdaVoltaRetorno : public QObject {
    Q_OBJECT

    void idaEVoltaDoBanco() {
        // QFETCH reads the row that is current for the running slot, so it works in this helper
        // only while idaEVolta is calling it.
        QFETCH(QString, tipo);
        QFETCH(QString, banco);
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const boleto::Componente remetido = test::ComponenteRemessaTeste(tipo);
        const boleto::Cedente& ce = remetido.Cedente;
        // The account stores the same agency, account, digits and codes as the remittance's
        // Cedente. ComponenteRetorno later rebuilds the Cedente from this account, and the
        // returned titles are matched against it.
        const qint64 conta = test::InsereContaBoleto(c, banco, 1000,
                                                     {{S("numero_agencia"), ce.Agencia},
                                                      {S("digito_agencia"), ce.AgenciaDigito},
                                                      {S("n_conta"), ce.Conta},
                                                      {S("digito_conta"), ce.ContaDigito},
                                                      {S("codigo_convenio"), ce.Convenio},
                                                      {S("codigo_cedente"), ce.CodigoCedente}});
        const qint64 cliente =
            test::InsereLinha(c, S("clientes"), {{S("nome"), S("ANA SOUZA")}}, S("codigo"));
        std::vector<qint64> receber;
        for (const boleto::Titulo& t : remetido.ListadeBoletos) {
            // The boletos row goes in first because its key fills boleto_referencia below.
            // Receivables are inserted in title order, which the final query relies on when it
            // orders by lancamento.
            const qint64 b = test::InsereLinha(c, S("boletos"),
                                               {{S("codigo_conta"), conta}, {S("remessa_gerada"), S("S")}},
                                               S("lancamento"));
            receber.push_back(test::InsereLinha(c, S("receber"),
                                                {{S("codigo_cliente"), cliente},
                                                 {S("emissao"), t.DataDocumento},
                                                 {S("vencimento"), t.Vencimento},
                                                 {S("valor"), t.ValorDocumento.toString()},
                                                 {S("recebido"), S("N")},
                                                 {S("gerar_boleto"), S("S")},
                                                 {S("boleto_gerado"), S("S")},
                                                 {S("boleto_referencia"), b},
                                                 {S("nosso_numero"), t.NossoNumero.toLongLong()}},
                                                S("lancamento")));
        }
        const QByteArray remessa = boleto::ArquivoRemessa(remetido, 7, QDate(2026, 12, 14));

        // Its agency and account are replaced, so the expected refusal is OutraConta. The other
        // stranger, 424242, keeps its default account and must fail on its number instead.
        test::TituloGerado outraConta = test::TituloPago(1003, "1234.56");
        outraConta.agencia = S("4321");
        outraConta.conta = S("99999");
        outraConta.contaDigito = S("0");
        const QByteArray retorno =
            test::RetornoDaRemessa(tipo, remessa,
                                   {{1001, {S("06"), QDate(2027, 1, 12), D("102.50")}},
                                    {1002, {S("02"), QDate(2026, 12, 20), Decimal()}}},
                                   {outraConta, test::TituloPago(424242, "10.00")}, QDate(2027, 1, 13));

        // Taken after all the setup and before the component is built and the return settled, so a
        // write to these tables by either step shows up in the last comparison. receber is left
        // out because it is meant to change, and is checked row by row.
        const QString outras =
            test::RetratoTabelas(c, {S("boletos"), S("contas"), S("nosso_numero"), S("clientes")});
        // Built from the stored account rather than from remetido, so the next check proves that
        // the bank's name in contas leads to the right tipo.
        const boleto::Componente comp = ComponenteRetorno(c, conta, 1);
        QCOMPARE(comp.TipoCobranca, tipo);
        const boleto::Retorno r = boleto::LeRetornoCnab400(comp.TipoCobranca, comp.Cedente, retorno);
        // Two answered titles plus two strangers make four; the third remitted title adds none.
        QCOMPARE(r.titulos.size(), std::size_t(4));
        QCOMPARE(r.titulos[0].numeroDocumento, remetido.ListadeBoletos[0].NumeroDocumento);
        const TBaixaRetorno b = BaixaRetorno(c, conta, r.titulos);
        // Of the four titles read, one is settled and two are listed below. The confirmed one is
        // neither: a confirmation settles nothing and is no refusal.
        QCOMPARE(b.titulos, 1);
        QCOMPARE(b.naoBaixados.size(), std::size_t(2));
        QCOMPARE(b.naoBaixados[0].motivo, TMotivoNaoBaixado::OutraConta);
        QCOMPARE(b.naoBaixados[1].motivo, TMotivoNaoBaixado::NaoEncontrado);
        // The 102.50 received includes 2.50 above the title's value, stored as juros. The other
        // two rows keep N with three empty fields. The parentheses around QStringList stop the
        // macro from splitting its arguments at the commas inside the braces.
        QCOMPARE(test::LinhasConsulta(c, S("SELECT recebido, valor_recebido, juros, data_recebimento FROM "
                                           "receber ORDER BY lancamento")),
                 (QStringList{S("S|102.50|2.50|2027-01-12"), S("N|||"), S("N|||")}));
        QCOMPARE(test::RetratoTabelas(c, {S("boletos"), S("contas"), S("nosso_numero"), S("clientes")}),
                 outras);
    }

private Q_SLOTS:
    // tipo names the remittance's bank type and banco the name written to the account. Their
    // spellings differ, so a new bank needs both.
    void idaEVolta_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("banco");
        QTest::newRow("Bradesco") << S("cobBradesco") << S("Bradesco");
        QTest::newRow("Itaú") << S("cobItau") << S("Itau");
        QTest::newRow("Banco do Brasil") << S("cobBancoDoBrasil") << S("Banco Do Brasil");
    }
    void idaEVolta() {
        // A failed QCOMPARE returns from the helper alone, so nothing should follow the call here
        // that depends on its checks having passed.
        try {
            idaEVoltaDoBanco();
        } catch (const Failure& e) {
            QFAIL(qPrintable(e.message() + u' ' + e.details()));
        }
    }
};

QTEST_GUILESS_MAIN(TstIdaVoltaRetorno)
#include "tst_idavoltaretorno.moc"
