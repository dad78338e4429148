/*
 * Builds the rows that a reversal works on and reads tables back as text for comparison. The
 * constructor empties the tables and inserts the session, customer and supplier that the other
 * helpers refer to by fixed numbers, so it has to run first. A payment is created before its bills
 * and bank movements, because they take the key it returns; a refund creates its own sale line. A
 * test takes the picture before and after the call and compares the two strings.
 */
#pragma once

// What the tests of the reversal share: postings of today in the station's session 7 (cash
// movements, a refund with its sale lines and product, a bill payment with its bills and bank
// movements) and a picture of every table a reversal may change, to show that a refused or failed
// one changed nothing.

#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Registros.h"

#include <QDate>

namespace tulvar::test {

class EstornoTeste {
public:
    // The connection is kept by reference and must outlive this object. Tables are emptied with
    // detail rows ahead of the rows they point to: pagamentos2, which holds a payment and a bill,
    // goes before pagamentos1 and pagar.
    EstornoTeste(db::Connection& c, const QDate& hoje) : c_(c), hoje_(hoje) {
        for (const char* t : {"lancamentos_banco", "pagamentos3", "pagamentos2", "caimov2", "caimov1",
                              "pagamentos1", "pagar", "contas", "produtos_estoque", "vendas2", "vendas1",
                              "receber", "entrad1", "fornecedores", "caixa"})
            c_.exec(QStringLiteral("DELETE FROM ") + db::identifier(QLatin1String(t)));
        limpaTabelasClientes(c_);
        // Products go after the sale lines and stock rows deleted above, which refer to them.
        c_.exec(QStringLiteral("DELETE FROM produtos"));
        c_.exec(QStringLiteral(
                    "INSERT INTO caixa (numero, data, estacao, turno, fechado) VALUES (7, :d, 1, 1, 'N')"),
                {{QStringLiteral("d"), hoje_}});
        // Customer 1 starts with 20.00 of credit, the base figure for checking what a reversal
        // does to the balance.
        insereCliente(c_, 1, QStringLiteral("Maria Souza"),
                      {{QStringLiteral("credito_compra"), dec("20.00")}});
        c_.exec(QStringLiteral("INSERT INTO fornecedores (codigo, nome) VALUES (4, 'DISTRIBUIDORA NORTE')"));
    }

    // A live cash movement of today, session 7.
    qint64 movimento(const QString& operacao, const QVariantMap& outras = {}) {
        // The defaults come first and the caller's columns second; devolucao relies on the second
        // map winning when it passes "S" over the default "N" of a sale line.
        return InsereMovimentoCaixa(c_, 1, hoje_, operacao, Junta({{QStringLiteral("numero"), 7}}, outras));
    }

    // A bill payment of today (with its drawer movement when `gaveta`); `entrada` a purchase entry.
    qint64 pagamento(std::optional<int> entrada = std::nullopt, bool gaveta = true) {
        // The entry is inserted without looking for an existing one, so use each number once per
        // test.
        if (entrada)
            c_.exec(QStringLiteral("INSERT INTO entrad1 (numero) VALUES (:n)"),
                    {{QStringLiteral("n"), *entrada}});
        const qint64 p =
            InsereLinha(c_, QStringLiteral("pagamentos1"),
                        {{QStringLiteral("numero"), 7},
                         {QStringLiteral("data"), hoje_},
                         {QStringLiteral("numero_entrada"), entrada ? QVariant(*entrada) : QVariant()},
                         {QStringLiteral("codigo_fornecedor"), 4},
                         {QStringLiteral("nome_fornecedor"), QStringLiteral("DISTRIBUIDORA NORTE")},
                         {QStringLiteral("total"), dec("130.00")},
                         {QStringLiteral("estornado"), QStringLiteral("N")}},
                        QStringLiteral("lancamento"));
        // Comes after the payment because it stores the key p. Both rows carry 130.00, so drawer
        // and payment agree; with `gaveta` false no cash movement exists for this payment.
        if (gaveta)
            movimento(QStringLiteral("G"), {{QStringLiteral("lancamento_pagamento"), p},
                                            {QStringLiteral("total"), dec("130.00")}});
        return p;
    }
    // A bill of the payment: paid in full (`pago` "S") or in part (`tmp_parcial` the part).
    qint64 conta(qint64 pagamento, const QVariantMap& colunas) {
        // The bill goes in first because the pagamentos2 row needs its key to tie it to the
        // payment. Amounts come from the caller and are not checked against the payment's 130.00.
        const qint64 b = InsereLinha(c_, QStringLiteral("pagar"),
                                     Junta({{QStringLiteral("codigo_fornecedor"), 4}}, colunas),
                                     QStringLiteral("lancamento"));
        InsereLinha(c_, QStringLiteral("pagamentos2"),
                    {{QStringLiteral("lancamento"), pagamento}, {QStringLiteral("lanc_pagar"), b}});
        return b;
    }
    // A bank movement of the payment (`pagamento` empty: of nothing).
    void movimentoBanco(std::optional<qint64> pagamento, const char* historico) {
        // The account is created on first use only, so several bank movements can share it.
        if (c_.exec(QStringLiteral("SELECT 1 FROM contas WHERE codigo = 1")).isEmpty())
            c_.exec(QStringLiteral("INSERT INTO contas (codigo, nome_conta) VALUES (1, 'BANCO')"));
        InsereLinha(
            c_, QStringLiteral("lancamentos_banco"),
            {{QStringLiteral("codigo_conta"), 1},
             {QStringLiteral("nome_conta"), QStringLiteral("BANCO")},
             {QStringLiteral("data"), hoje_},
             {QStringLiteral("data_cheque"), hoje_},
             {QStringLiteral("historico"), QString::fromLatin1(historico)},
             {QStringLiteral("lancamento_pagamento"), pagamento ? QVariant(*pagamento) : QVariant()}});
        // One pagamentos3 row per payment: two calls for the same payment leave two bank movements
        // but a single row here. A movement of nothing gets none.
        if (pagamento && c_.exec(QStringLiteral("SELECT 1 FROM pagamentos3 WHERE lancamento = :l"),
                                 {{QStringLiteral("l"), *pagamento}})
                             .isEmpty())
            InsereLinha(c_, QStringLiteral("pagamentos3"), {{QStringLiteral("lancamento"), *pagamento}});
    }

    // Sale 900 of product 10 (stock 20) with its lines; a line's `pk`.
    qint64 linhaVenda(const QVariantMap& colunas) {
        // Sale and product are inserted with the first line only, so later lines join the same
        // sale 900. The sale's generated credit stays at 15.00 however many lines are added; it is
        // not their sum.
        if (c_.exec(QStringLiteral("SELECT 1 FROM vendas1 WHERE numero = 900")).isEmpty()) {
            InsereLinha(c_, QStringLiteral("vendas1"),
                        {{QStringLiteral("numero"), 900},
                         {QStringLiteral("emissao"), hoje_},
                         {QStringLiteral("codigo_cliente"), 1},
                         {QStringLiteral("credito_compra_gerado"), dec("15.00")}});
            InsereProduto(c_, 10, QStringLiteral("CANECA AZUL"), {{QStringLiteral("estoque"), dec("20.00")}});
        }
        // The quantity has no default here, so the caller passes it with the line's other
        // particulars.
        return InsereLinha(c_, QStringLiteral("vendas2"),
                           Junta({{QStringLiteral("numero"), 900},
                                  {QStringLiteral("codigo_produto"), 10},
                                  {QStringLiteral("nome_produto"), QStringLiteral("CANECA AZUL")},
                                  {QStringLiteral("un"), QStringLiteral("UN")},
                                  {QStringLiteral("valor_un"), dec("10.00")},
                                  {QStringLiteral("custo_un"), dec("5.00")},
                                  {QStringLiteral("devolvido"), QStringLiteral("N")},
                                  {QStringLiteral("estornado"), QStringLiteral("N")}},
                                 colunas),
                           QStringLiteral("pk"));
    }
    // A line returned whole (`qtd` units, `credito` of store credit for customer 1) and its refund.
    qint64 devolucao(const char* qtd, const char* credito = "0") {
        // The line total is the quantity times the unit price of 10: "2" gives 20. The discount of
        // 1.00 is stored in its own column and not taken off that total.
        const Decimal q = Decimal::fromString(QString::fromLatin1(qtd));
        const qint64 pk =
            linhaVenda({{QStringLiteral("qtd"), dec(qtd)},
                        {QStringLiteral("qtd_devolvida"), dec(qtd)},
                        {QStringLiteral("valor_total"), QVariant::fromValue(q * Decimal(10, 0))},
                        {QStringLiteral("desconto"), dec("1.00")},
                        {QStringLiteral("devolvido"), QStringLiteral("S")},
                        {QStringLiteral("data_devolucao"), hoje_},
                        {QStringLiteral("credito_compra_gerado"), dec(credito)},
                        {QStringLiteral("codigo_cliente_credito_gerado"), 1}});
        // Returns the key of the cash movement, not of the sale line; the line is reachable
        // through numero_venda_produto. The refund's total is fixed at 20.00, which equals the
        // line total only for a quantity of 2.
        return movimento(QStringLiteral("D"),
                         {{QStringLiteral("numero_venda"), 900},
                          {QStringLiteral("numero_venda_produto"), pk},
                          {QStringLiteral("codigo_cliente"), 1},
                          {QStringLiteral("nome_cliente"), QStringLiteral("MARIA SOUZA")},
                          {QStringLiteral("total"), dec("20.00")}});
    }

    // Gives the first column of the first row. An aggregate without GROUP BY yields one row even
    // on an empty table, so "<sem linha>" appears only for plain queries that match nothing.
    QString um(const QString& sql, const db::Params& p = {}) {
        const db::Result r = c_.exec(sql, p);
        return r.isEmpty() ? QStringLiteral("<sem linha>") : r.text(0, 0);
    }
    // The columns of the rows of `tabela` (in key order) joined by "|", rows by ";".
    QString linhas(const char* tabela, const char* colunas, const char* chave) {
        // concat_ws skips nulls: columns 1, null, 3 come out as "1|3", so wrap a nullable column
        // in coalesce where its position matters. `colunas` and `chave` are pasted in as SQL,
        // which allows expressions.
        return um(QStringLiteral("SELECT string_agg(concat_ws('|', ") + QLatin1String(colunas) +
                  QStringLiteral("), ';' ORDER BY ") + QLatin1String(chave) + QStringLiteral(") FROM ") +
                  db::identifier(QLatin1String(tabela)));
    }
    // Everything a reversal may change.
    QString fotografia() {
        QStringList partes;
        // Rows are sorted by their own text, since an update can change the order in which
        // PostgreSQL returns them. Each table gives one part, even when empty. A table that a
        // reversal starts to write to has to be added here, or its changes go unnoticed.
        for (const char* t : {"caimov1", "caimov2", "receber", "clientes", "vendas1", "vendas2", "produtos",
                              "produtos_estoque", "pagamentos1", "pagar", "lancamentos_banco"})
            partes << um(QStringLiteral("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM ") +
                         db::identifier(QLatin1String(t)) + QStringLiteral(" x"));
        return partes.join(QStringLiteral("\n"));
    }

private:
    db::Connection& c_;
    // Fixed at construction, so the rows of a test keep one date even if midnight passes while it
    // runs.
    QDate hoje_;
};

} // namespace tulvar::test
