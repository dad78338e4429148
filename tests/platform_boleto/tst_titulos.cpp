/*
 * Turns boleto settings and a title's values into a title, and checks the amounts and dates that
 * come out. Percentages are taken on the title's value, and day counts run back from the due date
 * for rebate and discount, forward for interest, fine and protest. The later slots work on a whole
 * component: filling it appends titles to its list, and configuring the beneficiary overwrites
 * what was there before, with one field depending on the calling member. Amounts are compared as
 * text, so the number of decimal places is checked too.
 */
#include "platform/boleto/Titulos.h"

#include <QTest>

// The title rule on the worked cases of the boleto settings: rebate, discount as a percentage or
// in reais, fine, interest, protest, instructions and message; and what each member of the
// beneficiary set-up leaves of the component's previous beneficiary.

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Parsed from text so that amounts such as 0.05 stay exact, which a binary double could not hold.
Decimal D(const char* t) {
    return Decimal::fromString(S(t));
}

// The due date, 20 May 2026, is the base from which the expected dates in the rows are counted.
boleto::ValoresTitulo Valores(const char* valor) {
    boleto::ValoresTitulo v;
    v.vencimento = QDate(2026, 5, 20);
    v.emissao = QDate(2026, 4, 20);
    v.valor = D(valor);
    v.numeroDocumento = S("77-1");
    v.nossoNumero = 1001;
    return v;
}

} // namespace

class TstTitulos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rebate: 2% of 150.00 is 3.0000, five days before 20 May. The discount in reais stays 10.0000
    // whatever the value, while 10% of 200.00 gives 20.0000. Interest: 1% of 250.00 is 2.5000,
    // from three days after the due date; the fine is kept as a percentage, not turned into an
    // amount.
    void regra_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("abatimento") << S("abatimento") << S("150.00") << S("3.0000 2026-05-15");
        QTest::newRow("desconto em reais") << S("reais") << S("999.99") << S("10.0000 2026-05-18");
        QTest::newRow("desconto em percentual") << S("percentual") << S("200.00") << S("20.0000 2026-05-18");
        QTest::newRow("juros e multa") << S("juros") << S("250.00") << S("2.5000 2026-05-23 multa 2.0000");
        // The exact result, 0.00025, lies halfway between two four-place values and goes to the
        // even one, 0.0002; rounding half up would give 0.0003.
        QTest::newRow("quatro casas, metade ao par")
            << S("casas") << S("0.05") << S("0.0002 2026-05-23 multa 0");
        QTest::newRow("protesto") << S("protesto") << S("10.00") << S("2026-05-25");
        // Zero protest days leave the date invalid, and an invalid QDate prints as an empty
        // string.
        QTest::newRow("sem protesto") << S("semprotesto") << S("10.00") << S("");
    }
    void regra() {
        QFETCH(QString, caso);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        boleto::DadosBoleto b;
        // The day counts are set in every case, even where the matching amount is not, so the
        // checks at the end show that days alone do not switch a rebate or discount on.
        b.diasAbatimento = 5;
        b.diasDesconto = 2;
        b.diasMulta = 3;
        if (caso == u"abatimento")
            b.valorPorcAbatimento = D("2.00");
        else if (caso == u"reais" || caso == u"percentual") {
            b.valorPorcDesconto = D("10.00");
            b.descontoEmReais = caso == u"reais";
        } else if (caso == u"juros") {
            b.valorJurosMora = D("1.00");
            b.valorPorcJurosMulta = D("2.00");
        } else if (caso == u"casas")
            b.valorJurosMora = D("0.50"); // 0.05 × 0.50 / 100 = 0.00025
        else
            b.diasProtesto = caso == u"protesto" ? 5 : 0;
        // The Latin-1 temporary lives until the end of this full expression, so the pointer stays
        // valid during the call. No case here looks at the processing time, hence the null
        // QDateTime.
        const boleto::Titulo t = boleto::MontaTitulo(b, Valores(valor.toLatin1().constData()), QDateTime());
        QString obtido;
        auto data = [](const QDate& d) { return d.toString(Qt::ISODate); };
        if (caso == u"abatimento")
            obtido = t.ValorAbatimento.toString() + u' ' + data(t.DataAbatimento);
        else if (caso == u"reais" || caso == u"percentual")
            obtido = t.ValorDesconto.toString() + u' ' + data(t.DataDesconto);
        else if (caso == u"juros" || caso == u"casas")
            obtido = t.ValorMoraJuros.toString() + u' ' + data(t.DataMoraJuros) + S(" multa ") +
                     t.PercentualMulta.toString();
        else
            obtido = data(t.DataProtesto);
        QCOMPARE(obtido, esperado);
        // What a case leaves off stays off.
        if (caso != u"abatimento")
            QVERIFY(t.ValorAbatimento.isZero() && !t.DataAbatimento.isValid());
        // Both discount cases are left out, since reais and percentual fill the same two fields.
        if (caso != u"reais" && caso != u"percentual")
            QVERIFY(t.ValorDesconto.isZero() && !t.DataDesconto.isValid());
    }

    void valoresDoChamador() {
        boleto::DadosBoleto b;
        b.mensagemLocalPagamento = S("PAGAVEL EM QUALQUER BANCO");
        b.especie = S("DM");
        b.aceite = S("NÃO");
        b.tipoDiasProtesto = S("C");
        b.carteira = S("17");
        b.instrucao1 = S("9");
        b.instrucao2 = S(" 12 ");
        b.mensagem = S("LINHA 1\r\nLINHA 2");
        b.sacado.CEP = S("13.010-100");
        boleto::ValoresTitulo v = Valores("10.00");
        v.parcela = 2;
        v.totalParcelas = 3;
        boleto::Componente c;
        const QDateTime agora(QDate(2026, 4, 20), QTime(10, 0));
        boleto::PreencheTitulo(c, b, v, agora);
        // The same call twice must give two titles: each call appends and neither replaces nor
        // merges, even with an equal number. The checks below read the second one.
        boleto::PreencheTitulo(c, b, v, agora);
        QCOMPARE(int(c.ListadeBoletos.size()), 2);
        const boleto::Titulo& t = c.ListadeBoletos.at(1);
        QCOMPARE(t.NumeroDocumento + u'|' + t.NossoNumero + u'|' + t.Carteira + u'|' +
                     QString::number(t.Parcela) + u'/' + QString::number(t.TotalParcelas),
                 S("77-1|1001|17|2/3"));
        // Instruction codes come out as two digits: "9" is padded to 09, " 12 " loses its blanks,
        // and the third, never set, becomes 00.
        QCOMPARE(t.Instrucao1 + u'|' + t.Instrucao2 + u'|' + t.Instrucao3, S("09|12|00"));
        // The CR LF counts as one line break, leaving neither a stray CR nor an empty line between
        // the two.
        QCOMPARE(t.Mensagem, (QStringList{S("LINHA 1"), S("LINHA 2")}));
        // The postal code keeps its digits only, so 13.010-100 becomes 13010100.
        QCOMPARE(t.Sacado.CEP, S("13010100"));
        QCOMPARE(t.DataDocumento, QDate(2026, 4, 20));
        QCOMPARE(t.DataProcessamento, agora);
        QVERIFY(!t.Aceite);
        QCOMPARE(t.TipoDiasProtesto, boleto::TipoDiasProtesto::Corridos);
    }

    // Every member sets the whole beneficiary, its code included (a bank's free field is built from
    // it); only the boleto list sets the modality.
    void membrosDoCedente() {
        boleto::Componente c;
        c.Cedente.Modalidade = S("02");
        c.Cedente.CodigoCedente = S("ANTIGO");
        boleto::Cedente novo;
        novo.Nome = S("LOJA");
        novo.CodigoCedente = S("445566");
        novo.Modalidade = S("01");
        boleto::ConfiguraCedente(c, boleto::MembroCedente::ImprimirBoleto, novo);
        // The name and code are replaced, ANTIGO giving way to 445566, but the modality stays 02
        // although the new beneficiary carries 01.
        QCOMPARE(c.Cedente.Nome + u'|' + c.Cedente.CodigoCedente + u'|' + c.Cedente.Modalidade,
                 S("LOJA|445566|02"));
        // The same beneficiary on the same component: only the member differs, so the change to 01
        // comes from it alone.
        boleto::ConfiguraCedente(c, boleto::MembroCedente::ListaBoletos, novo);
        QCOMPARE(c.Cedente.Modalidade, S("01"));
    }
};

QTEST_GUILESS_MAIN(TstTitulos)
#include "tst_titulos.moc"
