/*
 * Fills a station's work tables with an unbooked sale and reads tables back as text for the
 * booking tests. All the writers act on the tables that one `TTabelasVenda` names, so the database
 * is the state they share. EscreveVendaTrabalho goes first because it creates and empties those
 * tables; size/colour rows, lot rows, installments and boleto settings are added afterwards.
 * VendaBoletoAPrazo runs that order for a whole credit sale. RetratoTabelas, taken before and
 * after a step, shows whether the listed tables changed.
 */
#include "tests/support/VendaTrabalho.h"

#include "platform/core/Clock.h"
#include "pos/InicioVenda.h"
#include "tests/support/Registros.h"

namespace tulvar::test {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// A Decimal has to be wrapped explicitly to travel in a QVariantMap next to the plain Qt values.
QVariant D(const Decimal& d) {
    return QVariant::fromValue(d);
}
} // namespace

void EscreveVendaTrabalho(db::Connection& c, const pos::TTabelasVenda& t, const CabecalhoTrabalho& cab,
                          const QList<LinhaTrabalho>& linhas, const QList<ServicoTrabalho>& servicos) {
    // Creation comes before the clearing, which needs the tables to exist; rows left by an earlier
    // sale of the same station would otherwise mix with this one.
    pos::CriaTabelasVenda(c, t);
    pos::LimparTabelasTemporarias(c, t);
    Decimal soma;
    for (const LinhaTrabalho& l : linhas) {
        // The sum takes the line's full amount: `desconto` is stored with the line but not
        // subtracted here, and a `valor_total` put in `outras` does not reach it.
        soma += l.valor_total;
        // Rounded to cents, half to even: 0.25 over 2 gives 0.12, and 10.00 over 3 gives 3.33, so
        // quantity times unit price may miss the total, which is stored as given. A zero quantity
        // takes the total as unit price to avoid dividing by zero.
        const Decimal un =
            l.qtd.isZero() ? l.valor_total : l.valor_total.divided(l.qtd, 2, Rounding::HalfEven);
        InsereLinha(c, t.nome(pos::TabelaVenda::Vendas2),
                    Junta({{S("codigo_produto"), l.produto},
                           {S("nome_produto"), QString(S("PRODUTO ") + QString::number(l.produto))},
                           {S("un"), S("UN")},
                           {S("qtd"), D(l.qtd)},
                           {S("valor_un"), D(un)},
                           {S("valor_total"), D(l.valor_total)},
                           {S("desconto"), D(l.desconto)},
                           {S("rateio_desconto"), l.rateio},
                           {S("tipo"), l.tipo},
                           {S("codigo_cfop"), l.codigo_cfop},
                           {S("grade"), l.grade},
                           {S("lote"), l.lote}},
                          l.outras));
    }
    // Services add to the same sum as the lines; the quantity is fixed at 1, so unit value and
    // total are equal.
    for (const ServicoTrabalho& s : servicos) {
        soma += s.valor_total;
        InsereLinha(c, t.nome(pos::TabelaVenda::Vendas6),
                    {{S("codigo_servico"), s.servico},
                     {S("servico"), QString(S("SERVICO ") + QString::number(s.servico))},
                     {S("valor"), D(s.valor_total)},
                     {S("qtd"), 1},
                     {S("valor_total"), D(s.valor_total)}});
    }
    // Worked out only after both loops, which is why the header row is written last. Lines of
    // 300.00, services of 50.00 and a discount of 20.00 give a sub-total of 350.00 and a total of
    // 330.00; a given sub-total replaces the sum, and the total then follows from it.
    const Decimal sub = cab.sub_total.value_or(soma);
    InsereLinha(c, t.nome(pos::TabelaVenda::Vendas1),
                Junta({{S("numero"), 0},
                       {S("numero_cfe"), 0},
                       {S("documento"), cab.documento},
                       {S("nome_usuario"), S("gerente")},
                       {S("lancado"), S("N")},
                       {S("np"), cab.np},
                       {S("emissao"), cab.emissao.isValid() ? cab.emissao : Clock::today()},
                       {S("estacao"), t.estacao().toInt()},
                       {S("turno"), 1},
                       {S("tipo"), cab.tipo},
                       {S("codigo_cliente"), cab.codigo_cliente},
                       {S("codigo_vendedor"), cab.codigo_vendedor},
                       {S("sub_total"), D(sub)},
                       {S("desconto"), D(cab.desconto)},
                       {S("total"), D(cab.total.value_or(sub - cab.desconto))},
                       {S("numero_mesa"), cab.numero_mesa}},
                      cab.outras));
}

// The row names the product and not a line, and the line's own `grade` flag stays as it was
// written ("N" by default).
void GradeTrabalho(db::Connection& c, const pos::TTabelasVenda& t, qint64 produto, int tamanho, int cor,
                   int qtd) {
    InsereLinha(c, t.nome(pos::TabelaVenda::Grade),
                {{S("codigo_produto"), produto},
                 {S("codigo_tamanho"), tamanho},
                 {S("codigo_cor"), cor},
                 {S("qtd"), qtd}});
}

void LoteTrabalho(db::Connection& c, const pos::TTabelasVenda& t, qint64 produto, const QString& lote,
                  int lotePk, const Decimal& qtd) {
    // Lot text and `lote_pk` are stored as passed, without checking that they belong to the same
    // lot.
    InsereLinha(
        c, t.nome(pos::TabelaVenda::Lote),
        {{S("codigo_produto"), produto}, {S("lote"), lote}, {S("lote_pk"), lotePk}, {S("qtd"), D(qtd)}});
}

qint64 InsereServico(db::Connection& c, const QString& nome) {
    return InsereLinha(c, S("servicos"), {{S("nome"), nome}}, S("codigo"));
}

qint64 InsereContaBoleto(db::Connection& c, const QString& banco, qint64 nossoNumeroInicial,
                         const QVariantMap& outras) {
    return InsereLinha(c, S("contas"),
                       Junta({{S("nome_conta"), S("LOJA EXEMPLO LTDA")},
                              {S("nome_banco"), banco},
                              {S("numero_agencia"), S("1234")},
                              {S("digito_agencia"), S("5")},
                              {S("n_conta"), S("67890")},
                              {S("digito_conta"), S("1")},
                              {S("codigo_cedente"), S("445566")},
                              {S("codigo_convenio"), S("1234567")},
                              {S("pessoa"), S("J")},
                              {S("nome_cidade"), S("CAMPINAS")},
                              {S("nome_estado"), S("SP")},
                              {S("cpf_cnpj"), S("12.345.678/0001-95")},
                              {S("nosso_numero_inicial"), nossoNumeroInicial}},
                             outras),
                       S("codigo"));
}

void ConfiguraBoletoTrabalho(db::Connection& c, const pos::TTabelasVenda& t, qint64 conta,
                             const QVariantMap& colunas) {
    // Leaves one settings row however often this is called, the last call winning.
    c.exec(S("DELETE FROM ") + t.sql(pos::TabelaVenda::Boleto));
    InsereLinha(c, t.nome(pos::TabelaVenda::Boleto),
                Junta({{S("codigo_conta"), conta},
                       {S("mensagem_local_pagamento"), S("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO")},
                       {S("carteira"), S("09")},
                       {S("layout"), S("Padrao")},
                       {S("tipo_dias_protesto"), S("C")}},
                      colunas),
                S("lancamento"));
}

void VendaBoletoAPrazo(db::Connection& c, const pos::TTabelasVenda& t, pos::TVendaTela& tela, qint64 cliente,
                       qint64 conta, const QDate& hoje, bool entrada, const QVariantMap& boleto,
                       const QString& pastaBancos) {
    CabecalhoTrabalho cab;
    cab.tipo = S("P");
    cab.codigo_cliente = cliente;
    cab.outras = {{S("nome_cliente"), S("ANA")}, {S("boleto"), S("S")}};
    // One unit of product 1 at 300.00, to match the three installments below.
    EscreveVendaTrabalho(c, t, cab, {{1, Decimal::fromString(S("1")), Decimal::fromString(S("300.00"))}});
    // Due dates step by 30 days, not calendar months: 0, 30 and 60 days from `hoje` with
    // `entrada`, otherwise 30, 60 and 90.
    for (int i = 0; i < 3; ++i)
        c.exec(S("INSERT INTO ") + t.sql(pos::TabelaVenda::Vendas3) +
                   S(" (vencimento, valor, numero_parcela) VALUES (:d, 100.00, :n)"),
               {{S("d"), hoje.addDays(entrada ? 30 * i : 30 * (i + 1))}, {S("n"), i + 1}});
    ConfiguraBoletoTrabalho(c, t, conta, boleto);
    tela.np = S("P");
    // The cash equals the first installment, the one due on `hoje`; without `entrada` it is zero.
    tela.entrada.dinheiro = entrada ? Decimal::fromString(S("100.00")) : Decimal();
    // Filled by position with strings alone, so a swapped pair would still compile.
    tela.empresaBoleto = {S("CENTRO"), S("SALA 2"), S("RUA DAS FLORES, 10"), S("1933334444"), S("13.015-000"),
                          pastaBancos, pastaBancos};
}

QString RetratoTabelas(db::Connection& c, const QStringList& tabelas) {
    QString r;
    for (const QString& t : tabelas) {
        // Casting the whole row covers every column, and sorting by that text makes physical row
        // order irrelevant. Duplicate rows are kept, and COALESCE turns the null of an empty table
        // into an empty string.
        const auto q = c.exec(S("SELECT COALESCE(string_agg(x::text, E'\\n' ORDER BY x::text), '') FROM ") +
                              db::identifier(t) + S(" x"));
        r += t + S(":\n") + q.text(0, 0) + u'\n';
    }
    return r;
}

// `tmpvendas1_1` is the header work table of station 1, so a sale written for another station is
// not pictured there.
QStringList TabelasDoLancamento() {
    return {S("vendas1"),       S("vendas2"),      S("vendas2_kit"),   S("vendas_grade"),
            S("vendas_lote"),   S("vendas6"),      S("os1"),           S("orcamentos1"),
            S("mesa1"),         S("mesa2"),        S("apartamentos1"), S("apartamentos2"),
            S("reservas"),      S("tmpvendas1_1"), S("produtos"),      S("produtos_estoque"),
            S("produto_grade"), S("produto_lote"), S("clientes"),      S("condicional2"),
            S("boletos"),       S("nosso_numero"), S("receber")};
}

QString ColunaVenda(db::Connection& c, qint64 numero, const QString& coluna) {
    // A column name cannot be a bound parameter, hence db::identifier; the cast lets a test
    // compare any type as a string.
    return c
        .exec(S("SELECT ") + db::identifier(coluna) + S("::text FROM vendas1 WHERE numero = :n"),
              {{S("n"), numero}})
        .text(0, 0);
}

} // namespace tulvar::test
