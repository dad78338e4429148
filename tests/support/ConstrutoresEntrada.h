#pragma once

#include "tests/support/Registros.h"

#include <QDate>

// The rows of a purchase entry as the entry screen and its dialogs leave them: the header, its
// items, installments, bank lines, colour/size and lot quantities, and the bank account they
// pay from. Each takes the columns a test gives it in `outras` over its base ones; amounts are
// passed as exact decimals.
namespace tulvar::test {

// The supplier the entries below come from.
inline void InsereFornecedorEntrada(db::Connection& c, qint64 codigo = 7) {
    InsereLinha(
        c, QStringLiteral("fornecedores"),
        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), QStringLiteral("FORNECEDOR TESTE")}});
}

// A pending cash entry of supplier 7 ("FORNECEDOR TESTE"), document 4321, issued today; its number.
inline qint64 InsereEntrada(db::Connection& c, const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("entrad1"),
                       Junta({{QStringLiteral("emissao"), QDate::currentDate()},
                              {QStringLiteral("documento"), 4321},
                              {QStringLiteral("tipo"), QStringLiteral("V")},
                              {QStringLiteral("codigo_fornecedor"), 7},
                              {QStringLiteral("nome_fornecedor"), QStringLiteral("FORNECEDOR TESTE")},
                              {QStringLiteral("lancado"), QStringLiteral("N")},
                              {QStringLiteral("xml"), QStringLiteral("N")},
                              {QStringLiteral("possui_nota"), QStringLiteral("S")}},
                             outras),
                       QStringLiteral("numero"));
}

// An item of the entry: one of the product at its own name and unit "UN"; its `pk`.
inline qint64 InsereItemEntrada(db::Connection& c, qint64 numero, qint64 produto,
                                const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("entrad2"),
                       Junta({{QStringLiteral("numero"), numero},
                              {QStringLiteral("codigo_produto"), produto},
                              {QStringLiteral("nome_produto"), QStringLiteral("PRODUTO %1").arg(produto)},
                              {QStringLiteral("un"), QStringLiteral("UN")},
                              {QStringLiteral("qtd"), 1},
                              {QStringLiteral("controlar_grade"), QStringLiteral("N")},
                              {QStringLiteral("controlar_lote"), QStringLiteral("N")}},
                             outras),
                       QStringLiteral("pk"));
}

// An installment of a credit entry; its `pk`.
inline qint64 InsereParcelaEntrada(db::Connection& c, qint64 numero, const QDate& vencimento,
                                   const QVariant& valor) {
    return InsereLinha(c, QStringLiteral("entrad3"),
                       {{QStringLiteral("numero"), numero},
                        {QStringLiteral("vencimento"), vencimento},
                        {QStringLiteral("valor"), valor}},
                       QStringLiteral("pk"));
}

// A bank account with its opening balance; its `codigo`.
inline qint64 InsereConta(db::Connection& c, const QString& nome, const QVariant& saldo_incial) {
    return InsereLinha(c, QStringLiteral("contas"),
                       {{QStringLiteral("nome_conta"), nome},
                        {QStringLiteral("saldo_incial"), saldo_incial},
                        {QStringLiteral("saldo_atual"), saldo_incial}},
                       QStringLiteral("codigo"));
}

// A bank line paying a cash entry from the account, cleared at once unless `outras` says not;
// its `pk`.
inline qint64 InsereLinhaBancoEntrada(db::Connection& c, qint64 numero, qint64 conta, const QVariant& valor,
                                      const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("entrad4"),
                       Junta({{QStringLiteral("numero"), numero},
                              {QStringLiteral("codigo_conta"), conta},
                              {QStringLiteral("nome_conta"), QStringLiteral("CONTA %1").arg(conta)},
                              {QStringLiteral("historico"), QStringLiteral("PAGAMENTO FORNECEDOR")},
                              {QStringLiteral("valor"), valor},
                              {QStringLiteral("baixa"), QStringLiteral("S")}},
                             outras),
                       QStringLiteral("pk"));
}

// The colour/size and lot quantities of an item's product in the entry.
inline void InsereGradeEntrada(db::Connection& c, qint64 numero, qint64 produto, qint64 cor, qint64 tamanho,
                               const QVariant& qtd) {
    InsereLinha(c, QStringLiteral("entrad_grade"),
                {{QStringLiteral("numero"), numero},
                 {QStringLiteral("codigo_produto"), produto},
                 {QStringLiteral("codigo_cor"), cor},
                 {QStringLiteral("codigo_tamanho"), tamanho},
                 {QStringLiteral("qtd"), qtd}});
}
inline void InsereLoteEntrada(db::Connection& c, qint64 numero, qint64 produto, const QString& lote,
                              const QDate& validade, const QVariant& qtd) {
    InsereLinha(c, QStringLiteral("entrad_lote"),
                {{QStringLiteral("numero"), numero},
                 {QStringLiteral("codigo_produto"), produto},
                 {QStringLiteral("lote"), lote},
                 {QStringLiteral("validade"), validade},
                 {QStringLiteral("qtd"), qtd}});
}

// The entries, their money, bank and till rows, the products with their stock rows and log, the
// cash sessions, the station's product settings and the suppliers, all emptied (children first):
// where a test of the posting or the reversal starts.
inline void EsvaziaTabelasEntrada(db::Connection& c) {
    for (const char* t :
         {"caimov2",       "caimov1",      "lancamentos_banco", "pagamentos3",  "pagamentos2",
          "pagamentos1",   "pagar",        "entrad_lote",       "entrad_grade", "entrad4",
          "entrad3",       "entrad2",      "entrad1",           "contas",       "produtos_estoque",
          "produto_grade", "produto_lote", "produtos",          "caixa",        "parametros_produtos",
          "fornecedores"})
        c.exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
}

// Every row of the tables, each table's rows in its first column's order: what a test compares
// before and after a booking that must leave them as they were.
inline QStringList RetratoTabelas(db::Connection& c, const QStringList& tabelas) {
    QStringList l;
    for (const QString& t : tabelas) {
        l << QStringLiteral("== ") + t;
        l << LinhasConsulta(c, QStringLiteral("select * from ") + db::identifier(t) +
                                   QStringLiteral(" order by 1"));
    }
    return l;
}

} // namespace tulvar::test
